// journal_console: a console that makes one run by itself against the first port
// (subject code "kill"), printing "started" once START is sent and "presented" when
// its result is presented, for a test that kills it or signals it then. Signals close
// it as they close the console.

#include <QLineEdit>
#include <QTextStream>
#include <QTimer>

#include "Application.h"
#include "FormControl.h"
#include "SignalCloser.h"
#include "SubjectField.h"
#include "UnitForm.h"
#include "WindowJournal.h"

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    TApplication::SetErrorReporter([](const QString& message) { QTextStream(stderr) << message << ".\n"; });
    TForm1 window({});
    TSignalCloser closer(&window);
    QTextStream out(stdout);
    QObject::connect(&window, &TForm1::ResultsReceived, &window, [&] { out << "presented" << Qt::endl; });
    QTimer::singleShot(0, [&] {
        window.Journal().Subject->Edit->setText("kill");
        FormControl<QPushButton>(window, "ButtonPrzeslij")->click();
        FormControl<QPushButton>(window, "ButtonStart")->click();
        out << "started" << Qt::endl;
    });
    window.show();
    return application.exec();
}
