/*
 * Builds the file with libxlsxwriter inside a temporary folder of its own and reads it back as
 * bytes. The constructor opens the workbook and makes the formats, AddSheet hands out light
 * handles onto it, and Close() writes the file and returns its contents. A handle refers to its
 * book, so it must not outlive it or be used after Close(). Library errors that are checked become
 * exceptions through Check and Refuse.
 */
#include "Xlsx.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>
#include <xlsxwriter.h>

struct TXlsxBook::TState {
    // libxlsxwriter keeps its parts in temporary files there too: subject data never
    // lands in a shared temporary folder readable by others.
    QTemporaryDir Folder;
    // Both paths are held as bytes in the state, so the pointers given to the library stay valid
    // as long as the book.
    QByteArray Path;
    QByteArray TemporaryFolder;
    lxw_workbook* Book = nullptr;
    // Indexed by the number of the TStyle, so a new style needs a larger array and its own line in
    // the constructor.
    std::array<lxw_format*, 5> Formats{};

    lxw_format* Format(TStyle style) const { return Formats[std::size_t(style)]; }
};

namespace {

[[noreturn]] void Refuse(const QString& what)
{
    throw std::runtime_error(QString("Nie można utworzyć skoroszytu Excel: %1").arg(what).toStdString());
}

void Check(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        Refuse(QString::fromUtf8(lxw_strerror(error)));
}

// The header keeps sheets as void*, so that its users need not include the library; this is the
// way back.
lxw_worksheet* Sheet(void* sheet)
{
    return static_cast<lxw_worksheet*>(sheet);
}

}  // namespace

QString TXlsxBook::LibraryVersion()
{
    return QString::fromLatin1(lxw_version());
}

TXlsxBook::TXlsxBook() : FState(std::make_unique<TState>())
{
    if (!FState->Folder.isValid())
        Refuse(QString("nie można utworzyć folderu tymczasowego (%1)").arg(FState->Folder.errorString()));
    FState->Path = QFile::encodeName(FState->Folder.filePath("skoroszyt.xlsx"));
    FState->TemporaryFolder = QFile::encodeName(FState->Folder.path());
    lxw_workbook_options options{};
    options.tmpdir = FState->TemporaryFolder.data();
    // Rows go to the file as they are written, each sheet's in order, and text is kept in
    // its cell: a workbook of tens of thousands of runs is made faster and in little memory.
    options.constant_memory = 1;
    FState->Book = workbook_new_opt(FState->Path.constData(), &options);
    if (!FState->Book)
        Refuse("brak pamięci");
    const auto format = [this](TStyle style, const char* numbers, bool bold) {
        lxw_format* made = workbook_add_format(FState->Book);
        if (numbers)
            format_set_num_format(made, numbers);
        if (bold)
            format_set_bold(made);
        FState->Formats[std::size_t(style)] = made;
    };
    // Each TStyle gets its format here, before any sheet exists, because Format() only looks it
    // up.
    format(TStyle::Plain, nullptr, false);
    format(TStyle::Header, nullptr, true);
    format(TStyle::Whole, "0", false);
    format(TStyle::Hundredths, "0.00", false);
    format(TStyle::Moment, "yyyy-mm-dd hh:mm:ss", false);
}

// After Close() the pointer is null, so the book is not closed twice. The body runs before FState
// is destroyed, so the folder still exists while the library finishes.
TXlsxBook::~TXlsxBook()
{
    // A workbook given up is closed all the same, to free what it holds; its file goes
    // with the folder.
    if (FState->Book)
        workbook_close(FState->Book);
}

TXlsxBook::TSheet TXlsxBook::AddSheet(const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(FState->Book, utf8.constData());
    if (!sheet)
        Refuse(QString("zła nazwa arkusza „%1”").arg(name));
    return TSheet(*this, sheet);
}

QByteArray TXlsxBook::Close()
{
    // Cleared before closing, because workbook_close frees the book even when it fails; if Check
    // throws, the destructor must not touch it again.
    lxw_workbook* book = std::exchange(FState->Book, nullptr);
    Check(workbook_close(book));
    QFile file(QString::fromLocal8Bit(FState->Path));
    if (!file.open(QIODevice::ReadOnly))
        Refuse(file.errorString());
    // The whole file is read into memory now, since it disappears with the folder.
    return file.readAll();
}

void TXlsxBook::TSheet::Text(int row, int column, const QString& text, TStyle style)
{
    // An empty text writes no cell at all, so callers can pass optional texts without testing
    // them.
    if (text.isEmpty())
        return;
    const QByteArray utf8 = text.toUtf8();
    Check(worksheet_write_string(Sheet(FSheet), lxw_row_t(row), lxw_col_t(column), utf8.constData(),
                                 FBook.FState->Format(style)));
}

void TXlsxBook::TSheet::Number(int row, int column, double value, TStyle style)
{
    Check(worksheet_write_number(Sheet(FSheet), lxw_row_t(row), lxw_col_t(column), value, FBook.FState->Format(style)));
}

void TXlsxBook::TSheet::Moment(int row, int column, const QDateTime& moment)
{
    const QDateTime local = moment.toLocalTime();
    // Only whole seconds are kept: 12:30:45.700 is written as 12:30:45.
    lxw_datetime when{local.date().year(), local.date().month(),  local.date().day(),
                      local.time().hour(), local.time().minute(), double(local.time().second())};
    Check(worksheet_write_datetime(Sheet(FSheet), lxw_row_t(row), lxw_col_t(column), &when,
                                   FBook.FState->Format(TStyle::Moment)));
}

void TXlsxBook::TSheet::Header(int row, const QStringList& captions)
{
    // Goes through Text, so an empty caption leaves its cell blank but keeps its column.
    for (int column = 0; column < captions.size(); ++column)
        Text(row, column, captions[column], TStyle::Header);
}

void TXlsxBook::TSheet::Width(int firstColumn, int lastColumn, double characters)
{
    // No format is set for the column; the cells bring their own.
    Check(worksheet_set_column(Sheet(FSheet), lxw_col_t(firstColumn), lxw_col_t(lastColumn), characters, nullptr));
}

void TXlsxBook::TSheet::FreezeAndFilter(int headerRow, int lastRow, int lastColumn)
{
    // The split lies below the header, so with the header in row 3, rows 0 to 3 stay in view.
    worksheet_freeze_panes(Sheet(FSheet), lxw_row_t(headerRow + 1), 0);
    // The filter's last row is never above its header, even if a caller passes a smaller one.
    Check(worksheet_autofilter(Sheet(FSheet), lxw_row_t(headerRow), 0, lxw_row_t(std::max(lastRow, headerRow)),
                               lxw_col_t(lastColumn)));
}
