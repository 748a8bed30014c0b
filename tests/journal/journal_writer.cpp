// journal_writer <journal> <subject> <runs> [--kill | --stepwise]
//
// A console's recording as a process of its own: records <runs> results under the
// subject code, each in its own transaction, and prints each run number. With --kill
// it is killed (SIGKILL) the moment the last record has returned. With --stepwise it
// opens the journal at once and prints "open" (or "failed: <reason>"), then makes each
// attempt only after a line on its standard input; a record that fails prints
// "failed: <reason>" and the same run is tried at the next line.

#include <QCoreApplication>
#include <QTextStream>
#include <csignal>
#include <cstdio>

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
    const bool stepwise = arguments.value(3) == "--stepwise";

    TJournal journal(arguments[0]);
    QTextStream out(stdout);
    QTextStream in(stdin);
    const auto failed = [&](const TJournalError& error) { out << "failed: " << error.Reason() << Qt::endl; };
    if (stepwise) {
        try {
            journal.Open();
            out << "open" << Qt::endl;
        } catch (const TJournalError& error) {
            failed(error);
        }
    }
    for (int i = 0; i < runs;) {
        if (stepwise && in.readLine().isNull())
            return 1;
        const auto bytes = TestFrame(3, {{0, std::uint8_t(i % 100)}, {1, 2}, {0xFF, 0xFF}});
        const QByteArray frame(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        TJournalRun run = TJournalRun::Received(frame, *DecodeFrame(bytes));
        run.Subject = arguments[1];
        run.Port = "COM1";
        try {
            journal.Record(run);
            out << run.Run << Qt::endl;
            ++i;
        } catch (const TJournalError& error) {
            if (!stepwise) {
                QTextStream(stderr) << error.Reason() << Qt::endl;
                return 1;
            }
            failed(error);
        }
    }
    if (kill)
        std::raise(SIGKILL);
    return 0;
}
