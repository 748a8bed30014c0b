// board_console: a console for the board's tests, driven one command a line on its
// standard input: "settings" (PRZEŚLIJ PARAMETRY), "start" (START), "new" (NOWY),
// "quit" (closes the window). Each time the console's state changes it prints the state's
// name and the moment, in milliseconds of the steady clock that every process of this
// computer shares: "ready 123456" at the start, then "settings …", "running …",
// "result …", "damaged …", "line_lost …". Message boxes are closed as soon as they
// open. board_console --station NAME [--subject CODE] [--heartbeat MS]

#include <QApplication>
#include <QCommandLineParser>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>
#include <chrono>
#include <unistd.h>

#include "Application.h"
#include "FormControl.h"
#include "Session.h"
#include "SignalCloser.h"
#include "StationIdentity.h"
#include "StationReporter.h"
#include "SubjectField.h"
#include "TestMoment.h"
#include "UnitForm.h"
#include "WindowJournal.h"
#include "WindowLabDb.h"

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    TApplication::SetErrorReporter([](const QString& message) { QTextStream(stderr) << message << ".\n"; });
    QCommandLineParser parser;
    const QCommandLineOption station("station", "", "NAME");
    const QCommandLineOption subject("subject", "", "CODE");
    const QCommandLineOption heartbeat("heartbeat", "", "MS");
    parser.addOptions({station, subject, heartbeat});
    parser.process(application);
    TStationIdentity{parser.value(station), "operator-" + parser.value(station)}.Save();

    TForm1 window({});
    TSignalCloser closer(&window);
    window.Journal().Subject->Edit->setText(parser.value(subject));
    QTextStream out(stdout);
    const auto tell = [&out](const char* state) { out << state << " " << SteadyMoment() << Qt::endl; };
    TSession& session = window.Session();
    QObject::connect(&session, &TSession::SettingsWereSent, &window, [=] { tell("settings"); });
    QObject::connect(&session, &TSession::RunAwaitedChanged, &window, [=](bool awaited) {
        if (awaited)
            tell("running");
    });
    QObject::connect(&session, &TSession::Received, &window,
                     [=](const TJournalRun& run) { tell(run.IsDamaged() ? "damaged" : "result"); });
    QObject::connect(&session, &TSession::ApparatusWasReset, &window, [=] { tell("ready"); });
    QObject::connect(&session, &TSession::LineWasLost, &window, [=] { tell("line_lost"); });
    if (parser.isSet(heartbeat))
        window.LabDb().Reporter()->SetHeartbeat(std::chrono::milliseconds(parser.value(heartbeat).toInt()));

    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, &window, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    boxes.start(50);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &window, [&] {
        char chunk[256];
        const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (count <= 0) {
            input.setEnabled(false);
            return;
        }
        pending.append(chunk, count);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QByteArray command = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (command == "settings")
                FormControl<QPushButton>(window, "ButtonPrzeslij")->click();
            else if (command == "start")
                FormControl<QPushButton>(window, "ButtonStart")->click();
            else if (command == "new")
                FormControl<QPushButton>(window, "NOWY")->click();
            else if (command == "quit")
                window.CloseAtOnce();
        }
    });
    window.show();
    tell("ready");
    return application.exec();
}
