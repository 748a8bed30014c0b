#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

// An Excel workbook (.xlsx) written through libxlsxwriter, in a private temporary
// folder, and handed over as the file's bytes, so that the caller writes it where and as
// every export is written. Text is always text, never a formula, whatever it starts
// with; numbers are numbers, moments are dates. Every failure throws
// std::runtime_error with a message for the operator.
class TXlsxBook {
public:
    class TSheet;

    // The number formats a cell can have.
    enum class TStyle {
        Plain,       // text, as it is
        Header,      // bold text
        Whole,       // a whole number: 0
        Hundredths,  // two decimals: 0.00
        Moment,      // a date and time: yyyy-mm-dd hh:mm:ss
    };

    // The libxlsxwriter the program runs with, and the minizip it writes the file's
    // zip with (its own copy on Windows, Debian's libminizip on Linux: both 1.1), for
    // "O programie".
    static QString LibraryVersion();
    static constexpr const char* MinizipVersion = "1.1";

    TXlsxBook();
    ~TXlsxBook();
    TXlsxBook(const TXlsxBook&) = delete;
    TXlsxBook& operator=(const TXlsxBook&) = delete;

    // Sheets appear in the order added; names are Excel's (at most 31 characters).
    TSheet AddSheet(const QString& name);
    // Finishes the workbook: its file's bytes. Nothing may be written after.
    QByteArray Close();

    // Rows are written in order, each row's cells in any order; a row once left is not
    // written to again.
    class TSheet {
    public:
        void Text(int row, int column, const QString& text, TStyle style = TStyle::Plain);
        void Number(int row, int column, double value, TStyle style);
        // The moment as this computer's local date and time (Excel's dates have no zone).
        void Moment(int row, int column, const QDateTime& moment);
        // A bold row of captions from column 0.
        void Header(int row, const QStringList& captions);
        void Width(int firstColumn, int lastColumn, double characters);
        // Rows above row stay in view; the header row gets Excel's filter buttons.
        void FreezeAndFilter(int headerRow, int lastRow, int lastColumn);

    private:
        friend class TXlsxBook;
        TSheet(TXlsxBook& book, void* sheet) : FBook(book), FSheet(sheet) {}

        TXlsxBook& FBook;
        void* FSheet;
    };

private:
    struct TState;
    std::unique_ptr<TState> FState;
};
