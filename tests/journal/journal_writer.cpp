// journal_writer <journal> <subject> <runs> [--kill]
//
// A console's recording as a process of its own: records <runs> results under the
// subject code, each in its own transaction, and prints each run number. With --kill
// it is killed (SIGKILL) the moment the last record has returned.

#include <QCoreApplication>
#include <QTextStream>
#include <csignal>

#include "Journal.h"
#include "JournalError.h"
#include "TestFrame.h"

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    if (arguments.size() < 3)
        return 2;
    const int runs = arguments[2].toInt();
    const bool kill = arguments.value(3) == "--kill";

    TJournal journal(arguments[0]);
    QTextStream out(stdout);
    try {
        for (int i = 0; i < runs; ++i) {
            const auto bytes = TestFrame(3, {{0, std::uint8_t(i % 100)}, {1, 2}, {0xFF, 0xFF}});
            const QByteArray frame(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
            TJournalRun run = TJournalRun::Received(frame, *DecodeFrame(bytes));
            run.Subject = arguments[1];
            run.Port = "COM1";
            journal.Record(run);
            out << run.Run << Qt::endl;
        }
    } catch (const TJournalError& error) {
        QTextStream(stderr) << error.Reason() << Qt::endl;
        return 1;
    }
    if (kill)
        std::raise(SIGKILL);
    return 0;
}
