// velmora-screenshot [--run | --examination | --progress | --f1] <folder> [window arguments...]
//
// Renders the window with each of its three pages into <folder>/velmora-<page>.png,
// the results journal's history into velmora-history.png, the shown result's run window,
// opened from the history with "Pokaż", into velmora-run-window.png (its "Ocena" too) and its
// group "Wiarygodność" alone into velmora-run-validity.png, "Oceń ponownie" of that run into
// velmora-reassess.png, "Normy…" into velmora-norms.png, "Progi wiarygodności…" into
// velmora-thresholds.png and the run's printed report into velmora-report.pdf. With a laboratory database set
// (VELMORA_DATABASE) it waits until the result has gone there, and renders "Baza laboratorium…" after its
// connection test into velmora-lab-database.png, "Historia pracowni…" into velmora-lab-history.png, printing
// the station and number of each run it lists, and the board ("Pracownia…") into velmora-board.png; and
// "O programie" into velmora-about.png. With --run it first does a whole run as an operator would
// (PRZEŚLIJ PARAMETRY, START, wait for the result) against the port the window opens, e.g. the simulator
// named in VELMORA_PORTS, and saves the journal's record of that run as "Zapisz jako Excel…" makes it into
// velmora-run.xlsx; with the window argument "test" it fills the table with demonstration data instead.
// With --progress it renders "Przebieg badanego" and "Zestawienie…" of a demonstration journal, in a data
// and configuration folder of its own, into velmora-subject-progress.png and velmora-summary.png, and its
// subject's "Karta badania" of a day with a retest into velmora-examination.png and, printed,
// velmora-examination.pdf, and nothing else. With --f1 it presses F1 in every window and dialog that has a section of the manual, opened
// on the same demonstration journal, and saves each beside the manual as F1 opened it, into
// f1-<window>.png (ScreenshotHelp.h); it fails when the manual opens anywhere else. With --examination it
// examines people against the apparatus, as ScreenshotExaminationRuns.h tells, and nothing else.

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <functional>
#include <stdexcept>

#include "AboutDialog.h"
#include "AboutProgram.h"
#include "Application.h"
#include "HistoryDialog.h"
#include "Journal.h"
#include "JournalNorms.h"
#include "LabStrataEdit.h"
#include "NormsDialog.h"
#include "ReassessDialog.h"
#include "RunReport.h"
#include "ScreenshotExamination.h"
#include "ScreenshotExaminationRuns.h"
#include "ScreenshotHelp.h"
#include "ScreenshotProgress.h"
#include "ScreenshotSteps.h"
#include "Session.h"
#include "ThresholdsDialog.h"
#include "UnitForm.h"
#include "WindowAssessment.h"
#include "WindowJournal.h"
#include "WindowThresholds.h"
#include "Workbooks.h"

namespace {

constexpr int LongestRunMs = 3 * 60 * 1000;

// The window keeps its controls to itself; the layout names every one of them.
QPushButton* Button(const TForm1& window, const char* name)
{
    return window.findChild<QPushButton*>(QString::fromLatin1(name));
}

bool DoRun(TForm1& window)
{
    QPushButton* start = Button(window, "ButtonStart");
    QPushButton* results = Button(window, "BtnWYN");
    if (!start->isEnabled()) {
        QTextStream(stderr) << "no port is open: nothing to run\n";
        return false;
    }
    QEventLoop loop;
    bool received = false;
    QObject::connect(&window, &TForm1::ResultsReceived, &loop, [&] { received = true; });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (received && results->isEnabled())
            loop.quit();
    });
    poll.start(50);
    QTimer::singleShot(LongestRunMs, &loop, &QEventLoop::quit);

    Button(window, "ButtonPrzeslij")->click();
    start->click();
    loop.exec();
    if (!received)
        QTextStream(stderr) << "no result came from the apparatus\n";
    return received;
}

// The workbook "Zapisz jako Excel…" makes of the run just recorded, as the journal keeps it.
bool SaveRunWorkbook(TForm1& window, const QDir& folder)
{
    const auto& shown = window.Session().ShownRun();
    const QString file = folder.filePath("velmora-run.xlsx");
    QFile out(file);
    try {
        if (!shown || shown->Run == 0)
            throw std::runtime_error("the journal did not record the run");
        const std::vector<TJournalRun> runs = window.Journal().Journal().Load(std::vector<qint64>{shown->Run});
        if (runs.empty())
            throw std::runtime_error("the journal lost the run");
        if (!out.open(QIODevice::WriteOnly) || out.write(RunWorkbook(runs.front())) < 0 || !out.flush())
            throw std::runtime_error(out.errorString().toStdString());
    } catch (const std::exception& error) {
        QTextStream(stderr) << "cannot write " << file << ": " << error.what() << "\n";
        return false;
    }
    QTextStream(stdout) << file << "\n";
    return true;
}

// "Oceń ponownie" of the run shown, as its run window's button opens it.
bool SaveReassess(TForm1& window, const QDir& folder)
{
    const TJournalRun& run = *window.Session().ShownRun();
    std::vector<TStoredNormSet> sets;
    for (TStoredNormSet& set : TJournalNorms(window.Journal().Journal()).Sets())
        if (run.Settings && Covers(set.Set, *ConfigurationOf(*run.Settings)))
            sets.push_back(std::move(set));
    TReassessDialog dialog(run, sets, TNormChoices::Load(), &window);
    dialog.show();
    QApplication::processEvents();
    return Save(&dialog, folder, "velmora-reassess.png");
}

}  // namespace

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    const bool run = !arguments.isEmpty() && arguments.first() == "--run";
    const bool progress = !arguments.isEmpty() && arguments.first() == "--progress";
    const bool help = !arguments.isEmpty() && arguments.first() == "--f1";
    const bool examination = !arguments.isEmpty() && arguments.first() == "--examination";
    if (run || progress || help || examination)
        arguments.removeFirst();
    if (arguments.isEmpty()) {
        QTextStream(stderr) << "usage: velmora-screenshot [--run | --examination | --progress | --f1] <folder> [window arguments...]\n";
        return 2;
    }
    const QDir folder(arguments.takeFirst());
    if (!folder.mkpath(".")) {
        QTextStream(stderr) << "cannot create " << folder.path() << "\n";
        return 1;
    }
    // Nobody is there to close a message box.
    TApplication::SetErrorReporter([](const QString& message) { QTextStream(stderr) << message << ".\n"; });

    // The demonstration journal and its station's preferences, never the user's.
    QTemporaryDir demonstration;
    if (progress || help) {
        qputenv("XDG_DATA_HOME", QFile::encodeName(demonstration.filePath("data")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(demonstration.filePath("config")));
        qunsetenv("VELMORA_DATABASE");
        FillDemonstrationJournal(TJournal::DefaultPath());
        // Its runs are the station's own, and so is the sheet's conclusion.
        BecomeDemonstrationStation();
    }

    TForm1 window(arguments);
    window.show();
    application.processEvents();
    if (progress)
        return SaveProgressPictures(window, folder) && SaveExaminationPictures(window, folder) ? 0 : 1;
    if (help)
        return SaveHelpPictures(window, folder) ? 0 : 1;
    if (examination)
        return DoExaminationRuns(window, folder, DoRun) ? 0 : 1;
    if (run && !DoRun(window))
        return 1;
    if (!run && arguments.value(0) == "test") {
        Button(window, "BtnWYN")->click();
        Button(window, "BitBtn_Los49")->click();
    }

    AwaitLabDatabase(window);
    if (run && !SaveRunWorkbook(window, folder))
        return 1;

    const struct {
        const char* name;
        QPushButton* button;
    } pages[] = {{"control", Button(window, "BtnSTER")},
                 {"results", Button(window, "BtnWYN")},
                 {"chart", Button(window, "BtnWYK")}};
    for (const auto& page : pages) {
        // Pages are switched as the operator would, also where the button is disabled.
        page.button->setEnabled(true);
        page.button->click();
        application.processEvents();
        const QString file = folder.filePath(QString("velmora-%1.png").arg(page.name));
        if (!window.grab().save(file)) {
            QTextStream(stderr) << "cannot write " << file << "\n";
            return 1;
        }
        QTextStream(stdout) << file << "\n";
    }

    // The journal's history window, and the printed report of the shown result as PDF.
    window.Journal().ActionHistoria->trigger();
    application.processEvents();
    if (THistoryDialog* history = window.Journal().History()) {
        const QString file = folder.filePath("velmora-history.png");
        if (!history->grab().save(file)) {
            QTextStream(stderr) << "cannot write " << file << "\n";
            return 1;
        }
        QTextStream(stdout) << file << "\n";
        const auto& shown = window.Session().ShownRun();
        if (shown && shown->Run && history->SelectRun(shown->Run)) {
            history->ButtonPokaz->click();
            application.processEvents();
            QWidget* runWindow = window.findChild<QWidget*>("RunWindow");
            if (!Save(runWindow, folder, "velmora-run-window.png") ||
                !Save(runWindow ? runWindow->findChild<QWidget*>("Wiarygodnosc") : nullptr, folder,
                      "velmora-run-validity.png") ||
                !SaveReassess(window, folder))
                return 1;
        }
    }
    window.Assessment().ActionNormy->trigger();
    // The laboratory's norms by age and sex, as shown before they are saved.
    if (TNormsDialog* norms = window.Assessment().NormsDialog()) {
        norms->Strata->ByAge->setChecked(true);
        norms->Strata->BySex->setChecked(true);
        norms->Strata->ButtonPolicz->click();
    }
    application.processEvents();
    if (!Save(window.Assessment().NormsDialog(), folder, "velmora-norms.png"))
        return 1;
    window.Assessment().NormsDialog()->close();
    window.Thresholds().ActionProgi->trigger();
    application.processEvents();
    if (!Save(window.Thresholds().Dialog(), folder, "velmora-thresholds.png"))
        return 1;
    window.Thresholds().Dialog()->close();
    if (!SaveLabDatabase(window, folder))
        return 1;
    window.About().ActionOProgramie->trigger();
    if (!Save(window.About().Dialog(), folder, "velmora-about.png"))
        return 1;
    if (const auto& shown = window.Session().ShownRun()) {
        const QString file = folder.filePath("velmora-report.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        PrintRunReport(printer, *shown);
        QTextStream(stdout) << file << "\n";
    }
    return 0;
}
