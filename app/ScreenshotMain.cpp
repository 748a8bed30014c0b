// velmora-screenshot [--run] <folder> [window arguments...]
//
// Renders the window with each of its three pages into <folder>/velmora-<page>.png,
// the results journal's history into velmora-history.png and the printed report of the
// shown result into velmora-report.pdf.
// With --run it first does a whole run as an operator would (PRZEŚLIJ PARAMETRY,
// START, wait for the result) against the port the window opens, e.g. the simulator
// named in VELMORA_PORTS; with the window argument "test" it fills the table with
// demonstration data instead.

#include <QDir>
#include <QEventLoop>
#include <QPrinter>
#include <QTextStream>
#include <QTimer>

#include "Application.h"
#include "HistoryDialog.h"
#include "RunReport.h"
#include "UnitForm.h"
#include "WindowJournal.h"

namespace {

constexpr int LongestRunMs = 3 * 60 * 1000;

bool DoRun(TForm1& window)
{
    if (!window.ButtonStart->isEnabled()) {
        QTextStream(stderr) << "no port is open: nothing to run\n";
        return false;
    }
    QEventLoop loop;
    bool received = false;
    QObject::connect(&window, &TForm1::ResultsReceived, &loop, [&] { received = true; });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (received && window.BtnWYN->isEnabled())
            loop.quit();
    });
    poll.start(50);
    QTimer::singleShot(LongestRunMs, &loop, &QEventLoop::quit);

    window.ButtonPrzeslij->click();
    window.ButtonStart->click();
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
        window.BtnWYN->click();
        window.BitBtn_Los49->click();
    }

    const struct {
        const char* name;
        QPushButton* button;
    } pages[] = {{"control", window.BtnSTER}, {"results", window.BtnWYN}, {"chart", window.BtnWYK}};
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
    window.FJournal->ActionHistoria->trigger();
    application.processEvents();
    if (THistoryDialog* history = window.FJournal->History()) {
        const QString file = folder.filePath("velmora-history.png");
        if (!history->grab().save(file)) {
            QTextStream(stderr) << "cannot write " << file << "\n";
            return 1;
        }
        QTextStream(stdout) << file << "\n";
    }
    if (const auto& shown = window.FJournal->ShownRun()) {
        const QString file = folder.filePath("velmora-report.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        PrintRunReport(printer, *shown);
        QTextStream(stdout) << file << "\n";
    }
    return 0;
}
