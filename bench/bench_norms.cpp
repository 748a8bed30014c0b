// The laboratory's own norms from a station's journal of 100,000 runs of 20,000 subjects:
// how long the counts of a run's group take (the first run of each other subject in the
// run's settings, kept in first_runs), and a whole scoring of a run against them as the
// console makes it once the run is recorded (the counts, the scores, the scoring kept
// with a flushed transaction). Goal: a run's score in under 50 ms.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <exception>
#include <functional>
#include <stdexcept>
#include <vector>

#include "BenchOptions.h"
#include "BenchStats.h"
#include "Journal.h"
#include "JournalScorings.h"
#include "RunScorer.h"
#include "TestFrame.h"

namespace {

constexpr int Runs = 100000;
constexpr int Subjects = 20000;
constexpr double GoalMs = 50.0;

// Wall-clock milliseconds of one call of work, with the nanoseconds kept as a fraction; an
// exception from work passes through and gives no sample.
double Ms(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Runs of every programme, of 49 or 98 stimuli (PR 1 at tempo 50), some 20 a day for 12
// years, each subject's code one of 20,000 spread over the journal, in one transaction through the
// journal's own triggers, as recording them one by one would leave them.
void Fill(const QString& path)
{
    // The insert below needs the runs table to exist, so the journal is opened first; this
    // temporary object is gone before the plain connection opens the same file.
    TJournal(path).Open();
    {
        // The inner scope destroys the database handle and the query before removeDatabase, as Qt
        // requires: a connection still in use there draws a warning and its queries stop working.
        QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "fill");
        database.setDatabaseName(path);
        if (!database.open())
            throw std::runtime_error("cannot open the journal to fill it");
        QSqlQuery query(database);
        // Row i runs from 0 to 99,999. As 7919 and 20,000 share no factor, 20,000 rows in a row
        // name each subject once: row 0 is K-00001, row 1 is K-07920, row 20,000 is K-00001 again.
        // Programme 1 with 49 stimuli needs i divisible by 3 and by 2, so by 6: 16,667 rows, from
        // 10,000 subjects. arg() fills the lowest place number first, so Runs - 1 must come before
        // Subjects.
        const QStringList statements{
            "BEGIN",
            QString("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                    " INSERT INTO runs (recorded_at, station, subject, port, programme, tempo, hand, layout, stimuli,"
                    " status, total_time, errors, correct, longest, shortest, mean, answered, missed, median,"
                    " std_dev, frame)"
                    " SELECT strftime('%Y-%m-%dT%H:%M:%SZ', '2013-01-07 08:00:00', '+' || (i * 4000) || ' seconds'),"
                    " 'A', printf('K-%05d', (i * 7919) % %2 + 1), 'COM1', i % 3 + 1,"
                    " CASE WHEN i % 3 = 0 THEN 50 END, 'right', 'fixed', CASE WHEN i % 2 = 1 THEN 98 ELSE 49 END,"
                    " 'ok', 98 + i % 40, (i * 31) % 6, 40 + (i * 13) % 9, 70 + (i * 11) % 40,"
                    " 15 + (i * 7) % 10, 30 + (i * 17) % 30, 45 + i % 4, i % 4, 30 + (i * 19) % 30,"
                    " 8 + (i * 23) % 10, x'00' FROM n")
                .arg(Runs - 1)
                .arg(Subjects),
            "COMMIT",
        };
        for (const QString& statement : statements)
            if (!query.exec(statement))
                throw std::runtime_error(query.lastError().text().toStdString());
    }
    QSqlDatabase::removeDatabase("fill");
}

// Builds the run to be scored from a made frame, its stimulus values spread over 25 to 54 (25, 32,
// 39 and so on), and records it. Its settings equal those of the filled rows with i divisible by
// 6, so there is a group to compare it with.
TJournalRun Recorded(TJournal& journal)
{
    std::vector<TestFrameRecord> records;
    for (int i = 0; i < 49; ++i)
        records.push_back({0, std::uint8_t(25 + (i * 7) % 30)});
    const auto frame = TestFrame(49, records);
    TJournalRun run = TJournalRun::Received(QByteArray(reinterpret_cast<const char*>(frame.data()), 328),
                                            *DecodeFrame(frame));
    run.Station = "A";
    run.Subject = "K-00001";
    run.Port = "COM1";
    run.Settings = TTestSettings{1, 50, THand::Right, TLayout::Fixed, 49};
    journal.Record(run);
    return run;
}

int Measure(int repeats)
{
    // Declared before the journal and so destroyed after it: the folder is removed only once the
    // journal object is gone.
    QTemporaryDir folder;
    const QString path = folder.filePath("wyniki.sqlite");
    std::printf("The laboratory's own norms from a journal of %d runs of %d subjects\n", Runs, Subjects);
    const double filled = Ms([&] { Fill(path); });
    TJournal journal(path);
    const TJournalRun run = Recorded(journal);
    const TGroupQuery query{*ConfigurationOf(*run.Settings), run.Subject, {}, {}, MeasureValues(*run.Results)};
    long long groupSize = 0;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "count");
        database.setDatabaseName(path);
        database.open();
        // Tempo needs no condition, since each programme 1 run put in here has tempo 50.
        QSqlQuery count("SELECT count(*) FROM first_runs WHERE programme = 1 AND stimuli = 49", database);
        count.next();
        groupSize = count.value(0).toLongLong();
    }
    QSqlDatabase::removeDatabase("count");
    std::printf("  filled in %.1f s; the run's settings (PR 1, 49 stimuli, tempo 50) have %lld first runs\n",
                filled / 1000, groupSize);

    std::vector<double> counts, whole, period;
    TJournalScorings scorings(journal);
    TRunScorer scorer(journal);
    for (int k = 0; k < repeats; ++k) {
        counts.push_back(Ms([&] { scorings.GroupCounts(query); }));
        // A copy, so that the next round's query still has no dates. Rows are 4,000 s apart, so a
        // year holds about 7,900 of the 100,000 runs.
        TGroupQuery within = query;
        within.From = QDate(2023, 1, 1);
        within.To = QDate(2023, 12, 31);
        period.push_back(Ms([&] { scorings.GroupCounts(within); }));
        whole.push_back(Ms([&] {
            // The text starts non-empty so that a scoring whose callback has not run by the time
            // Score returns counts as a failure too; only an empty text passes.
            QString problem = "not done";
            scorer.Score({run, {TNormChoice::TKind::Laboratory, {}}, 0, {}, {}, "bench"},
                         [&](const TJournalRun&, const QString& told) { problem = told; });
            if (!problem.isEmpty())
                throw std::runtime_error(problem.toStdString());
        }));
    }
    const auto print = [](const char* what, const std::vector<double>& ms) {
        std::printf("  %-58s median %7.2f ms, max %7.2f ms\n", what, Percentile(ms, 0.5), Percentile(ms, 1.0));
    };
    print("the group's counts, every measure", counts);
    print("the same, runs of one year", period);
    print("a run scored and its scoring kept (goal < 50 ms)", whole);
    // The goal is judged by the median, and a missed one shows here as false while the exit code
    // stays 0.
    std::printf("{\"benchmark\":\"bench_norms\",\"runs\":%d,\"counts_ms\":%.2f,\"score_ms\":%.2f,\"goal_met\":%s}\n",
                Runs, Percentile(counts, 0.5), Percentile(whole, 0.5),
                Percentile(whole, 0.5) < GoalMs ? "true" : "false");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // An empty result ends the program with 2 before a journal is made; an exception while
    // measuring gives 1.
    const auto repeats = ReadCountOption(application.arguments(), "repeats", 15,
                                         "The laboratory's own norms from a journal of 100,000 runs, N times.");
    if (!repeats)
        return 2;
    try {
        return Measure(*repeats);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_norms: %s\n", error.what());
        return 1;
    }
}
