// The results journal with 10,000 runs: how long the console takes to open it, to
// list it in "Historia…" (first opening and again), to filter the list, to open a run's
// window with "Pokaż", to record one more run, and to export every run as CSV.

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>
#include <exception>
#include <functional>
#include <stdexcept>
#include <vector>

#include "Application.h"
#include "BenchConsole.h"
#include "BenchOptions.h"
#include "BenchStats.h"
#include "HistoryDialog.h"
#include "Journal.h"
#include "ResultsCsv.h"
#include "TestFrame.h"
#include "UnitForm.h"
#include "WindowJournal.h"

namespace {

// Times each operation on one large journal and prints a table, a verdict on the listing goal and
// a line of JSON. Measure() fills the journal in a temporary home, times opening and reading it
// directly through TJournal, and only then builds the window and drives its history as an operator
// would. Timings gather in a list whose positions give them their meaning. Painting is forced
// inside the timed work, so no event loop has to run. Each repeat also records a run, so the
// journal grows slightly while it is measured.
constexpr int Runs = 10000;
// Has to divide Runs without a remainder: 10000 / 25 - 1 = 399 copied sets make 9,975 runs, and
// the 25 originals complete the 10,000.
constexpr int Distinct = 25;
constexpr double GoalListMs = 500.0;

QByteArray Bytes(const std::vector<std::uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// A few real recordings, copied by SQL until the journal holds `Runs` runs: recording
// each through the console would take a transaction and a disk flush apiece.
void FillJournal(const QString& path)
{
    TJournal journal(path);
    QRandomGenerator random(12);
    for (int k = 0; k < Distinct; ++k) {
        // Nine of the 25 recordings, k = 0, 3 and so on to 24, have 98 stimuli and the other
        // sixteen 49.
        const int count = k % 3 == 0 ? 98 : 49;
        std::vector<TestFrameRecord> records;
        for (int i = 0; i < count; ++i)
            records.push_back(random.bounded(12) == 0 ? TestFrameRecord{0xFF, 0xFF}
                                                      : TestFrameRecord{0, std::uint8_t(18 + random.bounded(60))});
        const auto frame = TestFrame(std::uint8_t(count), records);
        TJournalRun run = TJournalRun::Received(Bytes(frame), *DecodeFrame(frame));
        run.Subject = QString("B-%1").arg(k, 3, 10, QChar('0'));
        run.Port = "COM1";
        run.Settings = TTestSettings{1 + k % 3, 30, THand::Right, TLayout::Fixed, count};
        journal.Record(run);
    }

    {
        QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "fill");
        database.setDatabaseName(path);
        if (!database.open())
            throw std::runtime_error("cannot open the journal to fill it");
        QSqlQuery query(database);
        // The word subject occurs once in this list, which lets the statement below replace it
        // with an expression for the selected values. The suffix n.i % 40 turns B-003 into B-003-0
        // to B-003-39, so copies do not all share 25 subjects.
        const QString columns = "recorded_at, subject, port, programme, tempo, hand, layout, stimuli, status, "
                                "total_time, errors, correct, longest, shortest, mean, answered, missed, median, "
                                "std_dev, frame";
        const QStringList statements{
            "BEGIN",
            QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                    "INSERT INTO runs (%2) SELECT %3 FROM n, runs WHERE runs.run <= %4 ORDER BY n.i, runs.run")
                .arg(Runs / Distinct - 1)
                .arg(columns, QString(columns).replace("subject", "subject || '-' || (n.i % 40)"))
                .arg(Distinct),
            QString("INSERT INTO stimuli (run, number, time) SELECT r.run, s.number, s.time FROM runs r "
                    "JOIN stimuli s ON s.run = (r.run - 1) % %1 + 1 WHERE r.run > %1")
                .arg(Distinct),
            "COMMIT",
        };
        // The first failure throws before COMMIT is reached, so a half-filled journal is never
        // measured.
        for (const QString& statement : statements)
            if (!query.exec(statement))
                throw std::runtime_error(query.lastError().text().toStdString());
    }
    QSqlDatabase::removeDatabase("fill");
}

// One row of the printed table: a UTF-8 label, not owned, and one time in milliseconds for each
// repetition.
struct TMeasured {
    const char* What;
    std::vector<double> Ms;
};

void Print(const TMeasured& measured)
{
    // Padding is done on the decoded text because printf counts bytes: the ż and the ellipsis in
    // the labels take several bytes each and would push the columns out of line.
    std::printf("  %s median %8.2f ms, max %8.2f ms (%zu times)\n",
                qPrintable(QString::fromUtf8(measured.What).leftJustified(46)), Percentile(measured.Ms, 0.5),
                Percentile(measured.Ms, 1.0), measured.Ms.size());
}

int Measure(int repeats)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    const QString path = TJournal::DefaultPath();
    const double fillMs = Milliseconds([&] { FillJournal(path); });

    // The code below addresses these rows by index, 0 to 7, so their order must change together
    // with it.
    std::vector<TMeasured> measured{{"open the journal (integrity check, schema)", {}},
                                    {"read the history (10,000 rows)", {}},
                                    {"\"Historia…\", first opening, painted", {}},
                                    {"\"Historia…\" again, painted", {}},
                                    {"filter by subject, painted", {}},
                                    {"\"Pokaż\" of a run, its window painted", {}},
                                    {"record one more run", {}},
                                    {"CSV of all runs, one row per run", {}}};
    for (int k = 0; k < repeats; ++k) {
        // The temporary journal is destroyed within the timed work, so closing it counts as well.
        measured[0].Ms.push_back(Milliseconds([&] { TJournal(path).Open(); }));
        TJournal journal(path);
        journal.Open();
        // The journal was opened outside the clock, so this is the reading alone; the size check
        // stops the benchmark if the list came back short.
        measured[1].Ms.push_back(Milliseconds([&] {
            if (journal.History().size() < std::size_t(Runs))
                throw std::runtime_error("the journal lost runs");
        }));
    }

    TBenchConsole console;
    TForm1& form = console.Form();
    TWindowJournal& windowJournal = form.Journal();
    // A first opening happens once per process, so this row keeps a single value however many
    // repeats are asked for. grab() renders the table at once, which brings the painting into the
    // time.
    measured[2].Ms.push_back(Milliseconds([&] {
        windowJournal.ActionHistoria->trigger();
        windowJournal.History()->Table->viewport()->grab();
    }));
    THistoryDialog& history = *windowJournal.History();
    for (int k = 0; k < repeats; ++k) {
        history.hide();
        measured[3].Ms.push_back(Milliseconds([&] {
            windowJournal.ActionHistoria->trigger();
            history.Table->viewport()->grab();
        }));
        measured[4].Ms.push_back(Milliseconds([&] {
            history.Filter->setText(QString("B-%1").arg(k % Distinct, 3, 10, QChar('0')));
            history.Table->viewport()->grab();
        }));
        // Cleared outside the clock: the next repeat must list all runs again, and its filter text
        // must be a change from an empty field.
        history.Filter->clear();
        // Steps through distant runs, 1, 998, 1995 and so on, wrapping at 10,000: k = 11 gives 1 +
        // 10967 % 10000 = 968. The result stays within 1 to Runs, so the runs added below are not
        // picked.
        const qint64 shown = 1 + (k * 997) % Runs;
        measured[5].Ms.push_back(Milliseconds([&] {
            windowJournal.ShowRecorded(shown);
            // Windows of earlier repeats are not closed here, so the last one found is taken as
            // the one just opened.
            form.findChildren<QWidget*>("RunWindow").constLast()->grab();
        }));
        // Loading is left out of the time. The copy gives up its number and its date so that it is
        // recorded as a new run and not as the one it came from.
        TJournalRun run = windowJournal.Journal().Load(std::vector<qint64>{shown}).front();
        run.Run = 0;
        run.RecordedAt = {};
        measured[6].Ms.push_back(Milliseconds([&] { windowJournal.Journal().Record(run); }));
    }
    // Only the filled runs are exported, so the amount of work does not depend on how many were
    // recorded above.
    std::vector<qint64> all;
    for (qint64 run = 1; run <= Runs; ++run)
        all.push_back(run);
    // The export is repeated a fifth as often, but at least once: 10 repeats give 2, and 3 give 1.
    for (int k = 0; k < std::max(1, repeats / 5); ++k)
        measured[7].Ms.push_back(Milliseconds([&] {
            const std::vector<TJournalRun> runs = windowJournal.Journal().Load(all);
            // At least 100 characters a run on average, 1,000,000 in all, or the export counts as
            // incomplete.
            if (ResultsCsv(runs, TCsvLayout::PerRun).size() < Runs * 100)
                throw std::runtime_error("the export is short");
        }));

    // The goal is judged by the worse of the only first opening and the median of the later ones:
    // 420 ms and 90 ms would be judged as 420.
    const double list = std::max(Percentile(measured[2].Ms, 1.0), Percentile(measured[3].Ms, 0.5));
    std::printf("Results journal with %d runs (filled in %.0f ms)\n", Runs, fillMs);
    for (const TMeasured& one : measured)
        Print(one);
    // A missed goal is only reported, here and in the JSON; the exit code remains 0.
    std::printf("  goal: the history lists in under %.0f ms -> %s\n", GoalListMs,
                list < GoalListMs ? "goal met" : "GOAL MISSED");
    std::printf("{\"benchmark\":\"bench_history\",\"runs\":%d,\"first_list_ms\":%.1f,\"list_median_ms\":%.1f,"
                "\"filter_median_ms\":%.1f,\"record_median_ms\":%.2f,\"goal_list_ms\":%.0f,\"goal_met\":%s}\n",
                Runs, Percentile(measured[2].Ms, 1.0), Percentile(measured[3].Ms, 0.5),
                Percentile(measured[4].Ms, 0.5), Percentile(measured[6].Ms, 0.5), GoalListMs,
                list < GoalListMs ? "true" : "false");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    const auto repeats = ReadCountOption(application.arguments(), "repeats", 10,
                                         "The results journal with 10,000 runs, each measurement N times.");
    if (!repeats)
        return 2;
    try {
        return Measure(*repeats);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_history: %s\n", error.what());
        return 1;
    }
}
