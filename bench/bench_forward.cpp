// The laboratory database after an outage: how many runs a second one station forwards
// when 1,000 runs are waiting in its journal, and what that catching up costs the
// window's thread, as the lateness of a 5 ms timer there while the forwarder works,
// beside the same window idle for as long. Runs beside a throwaway PostgreSQL server:
// bench/run starts it with scripts/with-postgres.

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "Application.h"
#include "BenchConsole.h"
#include "BenchOptions.h"
#include "BenchStats.h"
#include "HistoryDialog.h"
#include "Journal.h"
#include "LabForwarder.h"
#include "TestFrame.h"
#include "TestLabServer.h"
#include "UnitForm.h"
#include "WindowJournal.h"

namespace {

// Repeats the same catching-up several times and prints the figures as text, then as one line of
// JSON. main() checks the options and the server; Measure() fills one journal in a temporary home
// and opens the window. For each repeat Outage() resets both databases, a new forwarder starts
// inside the event loop, and TickLateness() runs that loop until the status says that nothing
// waits. The forwarder's callback and that wait share one status, which has to be cleared before
// each repeat. The idle window is measured last, because the slowest repeat decides for how long.
constexpr int Waiting = 1000;
// Has to divide Waiting without a remainder, since SQL copies the recordings in whole sets: 1000 /
// 20 - 1 = 49 sets of 20 make 980 runs, and the 20 originals complete the 1,000.
constexpr int Distinct = 20;
constexpr int TickMs = 5;
// The limit of each wait in TickLateness(), five minutes, the idle one included; beyond it the
// benchmark ends with an error.
constexpr int PatienceMs = 300000;

QByteArray Bytes(const std::vector<std::uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

void Execute(QSqlDatabase& database, const QString& sql)
{
    QSqlQuery query(database);
    if (!query.exec(sql))
        throw std::runtime_error(query.lastError().text().toStdString());
}

// A few real recordings of 49 or 98 stimuli, copied by SQL until the journal holds
// `Waiting` runs: recording each through the journal would take a disk flush apiece.
void FillJournal(const QString& path)
{
    {
        TJournal journal(path);
        // A fixed seed gives the same recordings each time, so figures from different days compare
        // like with like.
        QRandomGenerator random(14);
        for (int k = 0; k < Distinct; ++k) {
            const int count = k % 2 ? 98 : 49;
            // About one record in twelve is FF FF; the others carry a second byte from 18 to 77,
            // as bounded(60) yields 0 to 59.
            std::vector<TestFrameRecord> records;
            for (int i = 0; i < count; ++i)
                records.push_back(random.bounded(12) == 0
                                      ? TestFrameRecord{0xFF, 0xFF}
                                      : TestFrameRecord{0, std::uint8_t(18 + random.bounded(60))});
            const auto frame = TestFrame(std::uint8_t(count), records);
            TJournalRun run = TJournalRun::Received(Bytes(frame), *DecodeFrame(frame));
            run.Subject = QString("B-%1").arg(k, 3, 10, QChar('0'));
            run.Port = "COM1";
            run.Settings = TTestSettings{1 + k % 3, 30, THand::Right, TLayout::Fixed, count};
            journal.Record(run);
        }
    }
    {
        QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "fill");
        database.setDatabaseName(path);
        if (!database.open())
            throw std::runtime_error("cannot open the journal to fill it");
        // The run column is left out, so that each copy gets a number of its own instead of
        // clashing with its original.
        const QString columns = "recorded_at, subject, port, programme, tempo, hand, layout, stimuli, status, "
                                "total_time, errors, correct, longest, shortest, mean, answered, missed, median, "
                                "std_dev, frame";
        Execute(database, "BEGIN");
        // n counts the sets from 1 to 49, and the condition on runs.run keeps the source to the 20
        // originals. The order matters: sorted by set and then by run, the copies follow in the
        // originals' sequence, 21 after 1, 22 after 2, which the next statement relies on.
        Execute(database, QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                  "INSERT INTO runs (%2) SELECT %2 FROM n, runs WHERE runs.run <= %3 "
                                  "ORDER BY n.i, runs.run")
                              .arg(Waiting / Distinct - 1)
                              .arg(columns)
                              .arg(Distinct));
        // Each copy finds its original by arithmetic: run 21 gives (21 - 1) % 20 + 1 = 1, and run
        // 40 gives 20. Originals are skipped, as they have their stimuli already.
        Execute(database, QString("INSERT INTO stimuli (run, number, time) SELECT r.run, s.number, s.time FROM runs r "
                                  "JOIN stimuli s ON s.run = (r.run - 1) % %1 + 1 WHERE r.run > %1")
                              .arg(Distinct));
        Execute(database, "COMMIT");
    }
    // Qt wants no QSqlDatabase or query still using a connection when it is removed, hence the
    // block that ends just above.
    QSqlDatabase::removeDatabase("fill");
}

// The laboratory's database as new, and the journal's runs all waiting again.
void Outage(const QString& journal)
{
    {
        QSqlDatabase lab = TestLabServer::Connect("bench-lab");
        if (!lab.isOpen())
            throw std::runtime_error("no connection to the server: " + lab.lastError().text().toStdString());
        if (!TestLabServer::MakeEmpty(lab))
            throw std::runtime_error("cannot empty the laboratory's database");
        QSqlDatabase local = QSqlDatabase::addDatabase("QSQLITE", "bench-local");
        local.setDatabaseName(journal);
        if (!local.open())
            throw std::runtime_error("cannot open the journal");
        // The runs themselves stay, so one FillJournal() serves all the repeats.
        Execute(local, "DELETE FROM forwarded");
    }
    // The next repeat registers both names again, so the connections go now, once the block has
    // destroyed the objects that held them.
    QSqlDatabase::removeDatabase("bench-lab");
    QSqlDatabase::removeDatabase("bench-local");
}

// How late a timer's ticks come on the window's thread, in milliseconds, while
// running() holds.
std::vector<double> TickLateness(const std::function<bool()>& running)
{
    std::vector<double> lateness;
    QElapsedTimer clock;
    QTimer tick;
    // Qt's default coarse timer may shift a tick by 5 % of its interval, which would count here as
    // lateness.
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(TickMs);
    qint64 last = 0;
    QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
        const qint64 now = clock.nsecsElapsed();
        // Lateness is the gap since the previous tick beyond 5 ms: a gap of 12.3 ms counts as 7.3,
        // one of 4.9 as 0. Since each gap starts at the tick before, one long block of the thread
        // gives one large value and does not make the later ticks late too.
        lateness.push_back(std::max(0.0, double(now - last) / 1e6 - TickMs));
        last = now;
    });
    clock.start();
    tick.start();
    if (!RunEventLoopUntil([&] { return !running(); }, PatienceMs))
        throw std::runtime_error("the forwarder did not catch up");
    return lateness;
}

void PrintLateness(const char* what, const std::vector<double>& lateness)
{
    std::printf("  %-30s median %6.3f ms, 99th percentile %6.3f ms, max %6.2f ms (%zu ticks)\n", what,
                Percentile(lateness, 0.5), Percentile(lateness, 0.99), Percentile(lateness, 1.0), lateness.size());
}

int Measure(int repeats)
{
    // Declared first so that it is destroyed last: the journal and the window's settings directory
    // lie inside it. Both variables are set before the journal's path is asked for and before the
    // window exists.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    qunsetenv("VELMORA_DATABASE");
    const QString path = TJournal::DefaultPath();
    FillJournal(path);

    TLabSettings settings;
    settings.SavedUri = TestLabServer::Uri();
    settings.Station = "stacja-pomiarowa";
    TForwardStatus status;
    // A count of zero is not enough by itself; the forwarder must also be connected and report no
    // problem.
    const auto caughtUp = [&status] { return status.Connected && status.Problem.isEmpty() && status.Waiting == 0; };

    // The forwarder as the window has it: its status comes to the window's thread and
    // is shown in the history's status line.
    TBenchConsole console;
    TForm1& form = console.Form();
    form.Journal().ActionHistoria->trigger();
    QLabel* line = form.Journal().History()->Status;
    RunEventLoop(300);  // the history's first paint is no part of any figure

    std::vector<double> forwardMs;
    std::vector<double> busy;
    for (int k = 0; k < repeats; ++k) {
        Outage(path);
        // The last repeat left a status that counts as caught up; kept, it would end the next wait
        // before the new forwarder had done anything.
        status = {};
        QObject receiver;
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<TLabForwarder> forwarder;
        // The first tick comes after the forwarder has started.
        QTimer::singleShot(0, &receiver, [&] {
            // The time runs from the forwarder's construction, so the wait for the event loop to
            // start is left out.
            clock.restart();
            forwarder = std::make_unique<TLabForwarder>(path, settings, &receiver, [&](const TForwardStatus& now) {
                status = now;
                line->setText(now.Text());
                // Records the first caught-up status of a repeat only: in repeat 0 the list is
                // empty and takes one value, after which its size is 1 and later statuses pass by.
                // The label is set before the clock is read, so its update is part of the time.
                if (caughtUp() && forwardMs.size() == std::size_t(k))
                    forwardMs.push_back(double(clock.nsecsElapsed()) / 1e6);
            });
        });
        const std::vector<double> lateness = TickLateness([&] { return !caughtUp(); });
        busy.insert(busy.end(), lateness.begin(), lateness.end());
        // The forwarder has to be gone before the next Outage() empties the tables it works on,
        // and before the clock and receiver that it was given.
        forwarder.reset();
    }
    const double longest = Percentile(forwardMs, 1.0);
    QElapsedTimer idleClock;
    idleClock.start();
    // The idle wait lasts as long as all repeats would at the slowest one's pace: 812.6 ms in
    // three repeats gives 812 * 3 = 2436 ms.
    const std::vector<double> idle = TickLateness([&] { return idleClock.elapsed() < qint64(longest) * repeats; });

    const double median = Percentile(forwardMs, 0.5);
    std::printf("Laboratory database, one station, %d runs waiting after an outage (49 or 98 stimuli each)\n",
                Waiting);
    // The slowest rate comes from the longest time: 2,000 ms for the 1,000 runs would be 500 runs
    // a second.
    std::printf("  forwarded in median %.0f ms, max %.0f ms (%zu times): %.0f runs a second (slowest %.0f)\n", median,
                longest, forwardMs.size(), Waiting * 1000.0 / median, Waiting * 1000.0 / longest);
    std::printf("  lateness of a %d ms timer on the window's thread:\n", TickMs);
    PrintLateness("window idle", idle);
    PrintLateness("while the forwarder catches up", busy);
    std::printf("{\"benchmark\":\"bench_forward\",\"runs\":%d,\"forward_median_ms\":%.0f,\"runs_per_second\":%.0f,"
                "\"idle_lateness_p99_ms\":%.3f,\"busy_lateness_p99_ms\":%.3f,\"busy_lateness_max_ms\":%.2f}\n",
                Waiting, median, Waiting * 1000.0 / median, Percentile(idle, 0.99), Percentile(busy, 0.99),
                Percentile(busy, 1.0));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    const auto repeats = ReadCountOption(application.arguments(), "repeats", 3,
                                         "Forwarding of 1,000 waiting runs to the laboratory database, N times.");
    // Exit code 2 means that the command line gave no count; a missing server or a failed
    // measurement gives 1.
    if (!repeats)
        return 2;
    if (!TestLabServer::IsThere()) {
        std::fprintf(stderr, "bench_forward: run it through scripts/with-postgres, which starts the server\n");
        return 1;
    }
    try {
        return Measure(*repeats);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_forward: %s\n", error.what());
        return 1;
    }
}
