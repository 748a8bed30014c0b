/*
 * Ties the main window to the results journal. A reception is stamped with its time, subject, port
 * and settings, joins the queue of unrecorded runs, and leaves it only once the journal has
 * recorded it. The result on show is a separate copy that may also be in the queue, so the two are
 * matched by time and frame. Menu commands work on what the window holds, while the history's
 * commands load runs from the journal by number. Journal errors are caught here and told in a
 * message box, or on stderr when the object is destroyed.
 */
#include "WindowJournal.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <stdexcept>

#include "ChartDrawing.h"
#include "HistoryDialog.h"
#include "JournalError.h"
#include "RunReport.h"
#include "Seriall_Unit.h"
#include "SubjectField.h"
#include "UnitForm.h"

namespace {

// Kept in the same preferences file as the subject code.
const QString FolderKey = "Folder zapisu";

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// A subject code as a piece of a file name: letters, digits, "-" and "_" only, so no
// code can name another folder.
QString NamePiece(const QString& text)
{
    QString piece;
    for (const QChar c : text)
        piece += c.isLetterOrNumber() || c == '-' || c == '_' ? c : QChar('_');
    return piece;
}

// Run 12 of subject "A/3" is offered as wynik-12-A_3.csv, and three runs as wyniki-3-badan.csv. A
// run the journal has not numbered has Run 0 and is named by its time of reception instead.
QString SuggestedName(const std::vector<TJournalRun>& runs, const QString& suffix)
{
    if (runs.size() != 1)
        return QString("wyniki-%1-badan.%2").arg(runs.size()).arg(suffix);
    const TJournalRun& run = runs.front();
    QString name = run.Run ? QString("wynik-%1").arg(run.Run) : "wynik-" + run.RecordedAt.toString("yyyyMMdd-HHmmss");
    if (!run.Subject.isEmpty())
        name += "-" + NamePiece(run.Subject);
    return name + "." + suffix;
}

// QSaveFile writes to a temporary file and puts it in place only on commit, so a failed or short
// write leaves an earlier file of that name as it was.
void WriteWhole(const QString& path, const QByteArray& content)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw std::runtime_error(
            QString("Nie można zapisać pliku %1: %2").arg(Native(path), file.errorString()).toStdString());
}

// The run number cannot serve here, as an unrecorded run has none yet.
bool SameReception(const TJournalRun& a, const TJournalRun& b)
{
    return a.RecordedAt == b.RecordedAt && a.Frame == b.Frame;
}

}  // namespace

TWindowJournal::TWindowJournal(TForm1* window, const QString& journalPath)
    : QObject(window), FWindow(window), FJournal(journalPath)
{
    Subject = new TSubjectField(FWindow->PanelSTER, FWindow->GroupBoxReka);

    MenuWyniki = FWindow->MenuGlowne->addMenu("Wyniki");
    MenuWyniki->setObjectName("MenuWyniki");
    // Every command runs through TApplication::Guarded, because saving throws std::runtime_error
    // and the handlers do not catch it themselves.
    const auto action = [this](const char* name, const QString& text, const QKeySequence& keys,
                               void (TWindowJournal::*handler)()) {
        QAction* item = MenuWyniki->addAction(text);
        item->setObjectName(name);
        item->setShortcut(keys);
        connect(item, &QAction::triggered, this, [this, handler] { TApplication::Guarded([&] { (this->*handler)(); }); });
        return item;
    };
    ActionHistoria = action("ActionHistoria", "Historia…", QKeySequence("Ctrl+H"), &TWindowJournal::HistoriaClick);
    MenuWyniki->addSeparator();
    ActionZapiszWyniki = action("ActionZapiszWyniki", "Zapisz wyniki jako…", QKeySequence("Ctrl+S"),
                                &TWindowJournal::ZapiszWynikiClick);
    ActionZapiszWykres = action("ActionZapiszWykres", "Zapisz wykres jako…", QKeySequence("Ctrl+Shift+S"),
                                &TWindowJournal::ZapiszWykresClick);
    ActionDrukuj = action("ActionDrukuj", "Drukuj…", QKeySequence("Ctrl+P"), &TWindowJournal::DrukujClick);
    ActionKopiujTabele = action("ActionKopiujTabele", "Kopiuj tabelę", QKeySequence("Ctrl+Shift+C"),
                                &TWindowJournal::KopiujTabeleClick);
    MenuWyniki->addSeparator();
    ActionOtworzFolder = action("ActionOtworzFolder", "Otwórz folder wyników", QKeySequence(),
                                &TWindowJournal::OtworzFolderClick);
    // Must follow the creation of the actions, whose pointers it uses.
    UpdateActions();

    connect(FWindow, &TForm1::FrameReceived, this, &TWindowJournal::OnFrame);
    connect(FWindow, &TForm1::DamagedReceived, this, &TWindowJournal::OnDamaged);

    // Opened at start-up, so a journal that cannot be written is known before a subject
    // is tested; told once the window is up.
    QTimer::singleShot(0, this, [this] {
        // Runs from the event loop, after the constructor has returned. If opening fails, the
        // window goes on working, and runs are queued until a later attempt succeeds.
        try {
            FJournal.Open();
        } catch (const TJournalError& error) {
            Tell(QString("Dziennik wyników %1 jest niedostępny: %2.\n\nWyniki będą pokazywane, ale póki dziennik "
                         "jest niedostępny, trzeba je zapisywać poleceniem „Zapisz wyniki jako…” z menu „Wyniki”")
                     .arg(Native(FJournal.Path()), error.Reason()));
        }
        if (const QString notice = FJournal.TakeNotice(); !notice.isEmpty())
            Tell(notice);
    });
}

TWindowJournal::~TWindowJournal()
{
    // The last chance for results the journal could not take during the session.
    try {
        // Each run is erased only after Record has returned, so on a failure the count in the
        // message includes the run that failed and those behind it. The message goes to stderr,
        // since this object is a child of the window and may be going down with it.
        while (!FUnrecorded.empty()) {
            FJournal.Record(FUnrecorded.front());
            FUnrecorded.erase(FUnrecorded.begin());
        }
    } catch (const TJournalError& error) {
        QTextStream(stderr) << "velmora: " << FUnrecorded.size() << " wyników nie zapisano w dzienniku "
                            << Native(FJournal.Path()) << ": " << error.Reason() << Qt::endl;
    }
}

THistoryDialog* TWindowJournal::History() const
{
    return FHistory;
}

// The shown copy has to be set before Keep, which takes the run away by move and, once the run is
// recorded, looks for that copy to give it its number.
void TWindowJournal::OnFrame(const QByteArray& frame, const TTestResults& results)
{
    TJournalRun run = Stamped(TJournalRun::Received(frame, results));
    // The presentation follows at once.
    FShownRun = run;
    Keep(std::move(run));
}

// A damaged reception is queued and recorded like the others but does not replace the shown
// result.
void TWindowJournal::OnDamaged(const QByteArray& bytes)
{
    Keep(Stamped(TJournalRun::DamagedReception(bytes)));
}

// The port is empty when the window has no serial link. The settings are those last sent, not what
// the control page shows now, which may have been changed since.
TJournalRun TWindowJournal::Stamped(TJournalRun run) const
{
    run.RecordedAt = TJournalRun::Now();
    run.Subject = Subject->Code();
    run.Port = FWindow->FSerial ? FWindow->FSerial->PortName() : QString();
    run.Settings = FWindow->FSentSettings;
    return run;
}

void TWindowJournal::Keep(TJournalRun run)
{
    FUnrecorded.push_back(std::move(run));
    RecordUnrecorded();
    UpdateActions();
}

// Records oldest first and stops at the first failure, so runs enter the journal in the order they
// came and none overtakes one still waiting. Runs recorded before the failure have already left
// the queue and are not tried again.
void TWindowJournal::RecordUnrecorded()
{
    try {
        while (!FUnrecorded.empty()) {
            TJournalRun& next = FUnrecorded.front();
            FJournal.Record(next);
            // Record has put the journal's number into the queued run; the shown copy takes it
            // over here, before the queued one is erased. Without this the shown result would
            // still count as unnumbered in file names and in WindowRuns.
            if (FShownRun && !FShownRun->Run && SameReception(*FShownRun, next))
                FShownRun->Run = next.Run;
            FUnrecorded.erase(FUnrecorded.begin());
        }
        // A hidden history is left alone, as HistoriaClick reloads it when it is opened again.
        if (FHistory && FHistory->isVisible())
            FHistory->Reload();
    } catch (const TJournalError& error) {
        Tell(QString("Nie udało się zapisać wyniku w dzienniku wyników %1: %2.\n\nWynik pozostaje w oknie: "
                     "zapisz go poleceniem „Zapisz wyniki jako…” z menu „Wyniki”. Niezapisanych wyników: %3; "
                     "konsola spróbuje je zapisać w dzienniku przy następnym wyniku i przy zamknięciu")
                 .arg(Native(FJournal.Path()), error.Reason())
                 .arg(FUnrecorded.size()));
    }
    if (const QString notice = FJournal.TakeNotice(); !notice.isEmpty())
        Tell(notice);
}

void TWindowJournal::UpdateActions()
{
    // Saving also covers queued runs, among them damaged receptions, so it can be enabled with no
    // result on show. Printing takes the shown result alone.
    ActionZapiszWyniki->setEnabled(FShownRun || !FUnrecorded.empty());
    ActionDrukuj->setEnabled(FShownRun.has_value());
}

// Does not wait for the operator: a result is being presented meanwhile.
void TWindowJournal::Tell(const QString& text)
{
    // Callers leave out the final full stop, which is added here. The box deletes itself when
    // closed, since no pointer to it is kept.
    auto* box = new QMessageBox(QMessageBox::Warning, "Velmora", text + ".", QMessageBox::Ok, FWindow);
    box->setObjectName("JournalMessage");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// An active Timer1 means a run is awaited; filling the table then would mix an old result with the
// one about to arrive.
bool TWindowJournal::ShowAgain(const TJournalRun& run)
{
    if (!run.Results || FWindow->Timer1->isActive())
        return false;
    FWindow->HideSummary();
    FWindow->FillResults(*run.Results);
    // The programme the apparatus ran; the buttons of the control page stay as they are.
    FWindow->ShowSummary(run.Settings ? run.Settings->Programme : FWindow->CheckedProgramme());
    FWindow->BtnWYN->setEnabled(true);
    // Only the shown copy changes. The run does not join the queue, so bringing it back never
    // records it a second time.
    FShownRun = run;
    UpdateActions();
    return true;
}

// The cases ShowAgain would refuse with a bare false are tested here first, so that each gets its
// own message. The window comes to the front only when the result has really been shown.
void TWindowJournal::ShowRecorded(qint64 number)
{
    std::vector<TJournalRun> runs;
    try {
        runs = FJournal.Load(std::vector<qint64>{number});
    } catch (const TJournalError& error) {
        Tell(QString("Nie można odczytać dziennika wyników %1: %2").arg(Native(FJournal.Path()), error.Reason()));
        return;
    }
    if (runs.empty())
        Tell(QString("Badania nr %1 nie ma w dzienniku wyników").arg(number));
    else if (!runs.front().Results)
        Tell(QString("Badanie nr %1 to odbiór uszkodzony: nie ma wyników do pokazania").arg(number));
    else if (FWindow->Timer1->isActive())
        Tell("Trwa badanie: wynik z historii można pokazać po jego zakończeniu");
    else if (ShowAgain(runs.front())) {
        FWindow->raise();
        FWindow->activateWindow();
    }
}

// Only journal errors are handled here. A file that cannot be written throws std::runtime_error,
// which passes on to the caller.
void TWindowJournal::SaveRecordedAs(const std::vector<qint64>& numbers)
{
    try {
        const std::vector<TJournalRun> runs = FJournal.Load(numbers);
        if (!runs.empty())
            SaveRunsAs(runs);
    } catch (const TJournalError& error) {
        Tell(QString("Nie można odczytać dziennika wyników %1: %2").arg(Native(FJournal.Path()), error.Reason()));
    }
}

void TWindowJournal::PrintRecorded(qint64 number)
{
    try {
        const std::vector<TJournalRun> runs = FJournal.Load(std::vector<qint64>{number});
        if (!runs.empty())
            Print(runs.front());
    } catch (const TJournalError& error) {
        Tell(QString("Nie można odczytać dziennika wyników %1: %2").arg(Native(FJournal.Path()), error.Reason()));
    }
}

// A shown result that is not in the queue is added to it. With a number it goes first: if run 12
// is on show and a later damaged reception could not be recorded, the list is run 12, then the
// damaged one. A shown result that is still queued is listed once, in its place in the queue.
std::vector<TJournalRun> TWindowJournal::WindowRuns() const
{
    std::vector<TJournalRun> runs;
    bool shownAmongThem = false;
    for (const TJournalRun& run : FUnrecorded) {
        runs.push_back(run);
        shownAmongThem = shownAmongThem || (FShownRun && SameReception(*FShownRun, run));
    }
    if (FShownRun && !shownAmongThem)
        runs.insert(FShownRun->Run ? runs.begin() : runs.end(), *FShownRun);
    return runs;
}

void TWindowJournal::SaveResults(const QString& path, std::span<const TJournalRun> runs, TCsvLayout layout) const
{
    WriteWhole(path, ResultsCsv(runs, layout));
}

// Row 0 of the table is its header, so times are read from row 1, column 1. The mean and the
// maximum come as text from the window's labels and are not worked out again.
void TWindowJournal::SaveChart(const QString& path, int scale)
{
    TStringGrid* grid = FWindow->StringGridWYN;
    std::vector<std::string> times;
    for (int row = 1; row < grid->RowCount(); ++row)
        times.push_back(grid->Cell(1, row).toStdString());
    // The very drawing of WYKRES, on its own bitmap, so the file holds what the page shows.
    QImage& picture = FWindow->ImageWykres->Picture();
    try {
        DrawChart(picture, times, FWindow->LabelSredCzas->text().toStdString(),
                  FWindow->LabelMaxCzas->text().toStdString());
    } catch (const std::exception& error) {
        // Drawing may have stopped halfway on the page's own bitmap, so the page is refreshed on
        // failure too.
        FWindow->ImageWykres->update();
        throw std::runtime_error(QString("Wykresu nie można narysować: %1").arg(error.what()).toStdString());
    }
    FWindow->ImageWykres->update();
    // Fast transformation repeats pixels and does not blend them: at scale 2 each becomes a block
    // of 2 by 2, and thin lines and letters stay sharp.
    const QImage image = scale == 1 ? picture
                                    : picture.scaled(picture.size() * scale, Qt::IgnoreAspectRatio,
                                                     Qt::FastTransformation);
    // The picture is encoded in memory first, so that the file can be written through WriteWhole
    // like the others.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    WriteWhole(path, png);
}

QString TWindowJournal::TableText() const
{
    TStringGrid* grid = FWindow->StringGridWYN;
    QStringList lines;
    for (int row = 0; row < grid->RowCount(); ++row)
        lines << grid->Cell(0, row) + "\t" + grid->Cell(1, row);
    return lines.join("\n") + "\n";
}

// An empty return means the operator cancelled; then neither chosen nor the remembered folder is
// changed.
QString TWindowJournal::AskFile(const QString& caption, const QString& name, const QStringList& filters, int* chosen)
{
    QSettings preferences(TSubjectField::PreferencesPath(), QSettings::IniFormat);
    QString folder = preferences.value(FolderKey).toString();
    // The remembered folder may have been removed or be on a drive no longer attached; the
    // documents folder then takes its place.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Passed in, it preselects the first filter; on return it holds the one the operator picked.
    QString filter = filters.value(0);
    QString path = QFileDialog::getSaveFileName(FWindow, caption, QDir(folder).filePath(name), filters.join(";;"),
                                                &filter);
    if (path.isEmpty())
        return path;
    if (QFileInfo(path).suffix().isEmpty())
        path += "." + QFileInfo(name).suffix();
    // The folder is remembered as soon as a file is chosen, even if writing it then fails. A
    // filter not found in the list gives -1 and counts as the first.
    preferences.setValue(FolderKey, QFileInfo(path).absolutePath());
    *chosen = std::max(0, int(filters.indexOf(filter)));
    return path;
}

void TWindowJournal::SaveRunsAs(const std::vector<TJournalRun>& runs)
{
    // The index follows the order of the filters below: 0 is one row per run, 1 is one row per
    // stimulus. Reordering them would swap the layouts.
    int chosen = 0;
    const QString path = AskFile("Zapisz wyniki jako", SuggestedName(runs, "csv"),
                                 {"CSV, jeden wiersz na badanie (*.csv)", "CSV, jeden wiersz na bodziec (*.csv)"},
                                 &chosen);
    if (!path.isEmpty())
        SaveResults(path, runs, chosen == 1 ? TCsvLayout::PerStimulus : TCsvLayout::PerRun);
}

// The dialog sets up the printer object itself, so the report has to be drawn after it is
// accepted; cancelling prints nothing.
void TWindowJournal::Print(const TJournalRun& run)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, FWindow);
    dialog.setWindowTitle("Drukuj wynik");
    if (dialog.exec() == QDialog::Accepted)
        PrintRunReport(printer, run);
}

void TWindowJournal::HistoriaClick()
{
    try {
        // If the constructor throws, FHistory stays null and the next click tries again. Later
        // clicks reuse the same dialog and only reload its runs.
        if (!FHistory)
            FHistory = new THistoryDialog(*this, FWindow);
        else
            FHistory->Reload();
    } catch (const TJournalError& error) {
        Tell(QString("Nie można odczytać dziennika wyników %1: %2").arg(Native(FJournal.Path()), error.Reason()));
        return;
    }
    FHistory->show();
    FHistory->raise();
    FHistory->activateWindow();
}

void TWindowJournal::ZapiszWynikiClick()
{
    const std::vector<TJournalRun> runs = WindowRuns();
    if (runs.empty())
        Tell("Nie ma wyniku do zapisania");
    else
        SaveRunsAs(runs);
}

void TWindowJournal::ZapiszWykresClick()
{
    // One row is the header alone, so at least two are needed for a time to draw.
    if (FWindow->StringGridWYN->RowCount() < 2) {
        Tell("Tabela wyników jest pusta: nie ma czego wykreślić");
        return;
    }
    int chosen = 0;
    const QString name = FShownRun ? SuggestedName({*FShownRun}, "png") : QString("wykres.png");
    const QString path = AskFile("Zapisz wykres jako", name, {"PNG, 1:1 (*.png)", "PNG, 2:1 (*.png)"}, &chosen);
    // The first filter has index 0 and gives scale 1, the second gives scale 2, so the filters
    // must stay in this order.
    if (!path.isEmpty())
        SaveChart(path, chosen + 1);
}

void TWindowJournal::DrukujClick()
{
    if (FShownRun)
        Print(*FShownRun);
    else
        Tell("Nie ma wyniku do wydrukowania");
}

void TWindowJournal::KopiujTabeleClick()
{
    QGuiApplication::clipboard()->setText(TableText());
}

void TWindowJournal::OtworzFolderClick()
{
    const QString folder = QFileInfo(FJournal.Path()).absolutePath();
    // The folder is made if it is not there yet, so the command also works before a journal has
    // been created in it.
    QDir().mkpath(folder);
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        Tell(QString("Nie można otworzyć folderu %1").arg(Native(folder)));
}
