// velmora-screenshot [--run] <folder> [window arguments...]
//
// Renders the window with each of its three pages into <folder>/velmora-<page>.png,
// the results journal's history into velmora-history.png, the shown result's run window,
// opened from the history with "Pokaż", into velmora-run-window.png and its printed
// report into velmora-report.pdf. With a laboratory database set (VELMORA_DATABASE)
// it waits until the result has gone there, and renders "Baza laboratorium…" after its
// connection test into velmora-lab-database.png, "Historia pracowni…" into
// velmora-lab-history.png, printing the station and number of each run it lists, and the
// board ("Pracownia…") into velmora-board.png; and "O programie" into velmora-about.png.
// With --run it first does a whole run as an operator would (PRZEŚLIJ PARAMETRY,
// START, wait for the result) against the port the window opens, e.g. the simulator
// named in VELMORA_PORTS; with the window argument "test" it fills the table with
// demonstration data instead.

#include <QDir>
#include <QEventLoop>
#include <QPushButton>
#include <QPrinter>
#include <QTextStream>
#include <QTimer>
#include <functional>

#include "AboutDialog.h"
#include "AboutProgram.h"
#include "Application.h"
#include "HistoryDialog.h"
#include "RunReport.h"
#include "ScreenshotSteps.h"
#include "Session.h"
#include "UnitForm.h"
#include "WindowJournal.h"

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

}  // namespace

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    const bool run = !arguments.isEmpty() && arguments.first() == "--run";
    if (run)
        arguments.removeFirst();
    if (arguments.isEmpty()) {
        QTextStream(stderr) << "usage: velmora-screenshot [--run] <folder> [window arguments...]\n";
        return 2;
    }
    const QDir folder(arguments.takeFirst());
    if (!folder.mkpath(".")) {
        QTextStream(stderr) << "cannot create " << folder.path() << "\n";
        return 1;
    }
    // Nobody is there to close a message box.
    TApplication::SetErrorReporter([](const QString& message) { QTextStream(stderr) << message << ".\n"; });

    TForm1 window(arguments);
    window.show();
    application.processEvents();
    if (run && !DoRun(window))
        return 1;
    if (!run && arguments.value(0) == "test") {
        Button(window, "BtnWYN")->click();
        Button(window, "BitBtn_Los49")->click();
    }

    AwaitLabDatabase(window);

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
            if (!Save(window.findChild<QWidget*>("RunWindow"), folder, "velmora-run-window.png"))
                return 1;
        }
    }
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
