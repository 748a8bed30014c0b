// A subject's runs, a month's summary and Excel workbooks at the size of a large
// laboratory: the 1,000,000 runs of 30 stations and 20,000 subjects of
// bench_lab_history, a month's and one subject's runs scored, as their stations would
// have forwarded them. How long "Przebieg badanego" and "Zestawienie" take to read them
// as the window reads them (a connection and the runs) and on an open connection, and
// how long a workbook of 10,000 runs takes to make. Runs beside a throwaway PostgreSQL
// server: bench/run starts it with scripts/with-postgres. --runs makes the laboratory
// smaller.

#include <QCoreApplication>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "BenchLab.h"
#include "BenchOptions.h"
#include "BenchStats.h"
#include "GroupSummary.h"
#include "LabDatabase.h"
#include "LabMeasuredRuns.h"
#include "TestLabServer.h"
#include "Workbooks.h"

namespace {

constexpr int WorkbookRuns = 10000;
constexpr double GoalSubjectMs = 100, GoalMonthMs = 500, GoalWorkbookMs = 2000;
const char* const Subject = "K-01234";

// The scorings the stations would have forwarded for a month's runs and one subject's:
// every measure's sten, spread over 1-10.
void Score(PGconn* connection)
{
    Execute(connection,
            "INSERT INTO scorings (station, local_id, local_run, group_source, scored_at, operator)"
            " SELECT station, local_run, local_run, 'laboratory', recorded_at, operator FROM runs"
            " WHERE (recorded_at >= '2022-03-01' AND recorded_at < '2022-04-01')"
            " OR lower(btrim(subject)) = 'k-01234'");
    Execute(connection,
            "INSERT INTO scores (station, local_id, measure, outcome, sten, percentile, group_size)"
            " SELECT s.station, s.local_id, m.measure, 'scored', 1 + (s.local_id + m.place) % 10, 50, 1000"
            " FROM scorings s CROSS JOIN (VALUES ('czas', 0), ('bledy', 1), ('poprawne', 2),"
            " ('sredni_czas', 3), ('mediana_czasu', 4), ('odchylenie_czasu', 5), ('najdluzszy_czas', 6),"
            " ('najkrotszy_czas', 7), ('pominiete', 8)) AS m(measure, place)");
    Execute(connection, "VACUUM ANALYZE scorings, scores");
}

struct TMeasured {
    const char* Name;
    const char* Key;
    double Goal;
    std::vector<double> Window;
    std::vector<double> Open;
    std::size_t Runs = 0;
};

void Report(const TMeasured& measured, std::string& json)
{
    const double median = Percentile(measured.Window, 0.5);
    std::printf(
        "    %-36s as the window reads it %7.1f ms (%7.1f), on an open connection %7.1f ms (%7.1f);"
        " %zu runs; goal under %.0f ms%s\n",
        measured.Name, median, Percentile(measured.Window, 1.0), Percentile(measured.Open, 0.5),
        Percentile(measured.Open, 1.0), measured.Runs, measured.Goal, median < measured.Goal ? "" : ": MISSED");
    json += QString(",\"%1_ms\":%2").arg(measured.Key).arg(median, 0, 'f', 1).toStdString();
}

int Measure(int repeats, int laboratoryRuns)
{
    const TLabAddress address = TLabAddress::Parse(TestLabServer::Uri());
    TLabDatabase(address).Open();
    {
        TBenchConnection connection = ConnectToLaboratory();
        std::printf("Subjects' runs and summaries, %d runs of %d stations and %d subjects\n", laboratoryRuns, LabStations,
                    LabSubjects);
        const double filled = Milliseconds([&] {
            FillLaboratory(connection.get(), laboratoryRuns);
            Score(connection.get());
        });
        std::printf("  filled and scored in %.0f s\n", filled / 1000);
    }

    TRunGroupFilter month;
    month.From = QDate(2022, 3, 1);
    month.To = QDate(2022, 3, 31);
    TRunGroupFilter stationMonth = month;
    stationMonth.Station = "stacja-07";
    stationMonth.Programme = 1;
    struct TCase {
        TMeasured Measured;
        std::function<std::size_t(TLabDatabase&)> Read;
    };
    std::vector<TCase> cases{
        {{"a subject's runs (K-01234)", "subject", GoalSubjectMs, {}, {}},
         [](TLabDatabase& database) { return LabSubjectRuns(database, Subject).size(); }},
        {{"a month's summary (March 2022)", "month", GoalMonthMs, {}, {}},
         [&](TLabDatabase& database) {
             const std::vector<TMeasuredRun> runs = LabGroupRuns(database, month);
             return SummariseRuns(runs).Runs;
         }},
        {{"a month of one station's PR 1", "station_month", GoalMonthMs, {}, {}},
         [&](TLabDatabase& database) { return SummariseRuns(LabGroupRuns(database, stationMonth)).Runs; }},
    };
    std::printf("  median of %d (slowest):\n", repeats);
    std::string json;
    for (TCase& measured : cases) {
        for (int k = 0; k < repeats; ++k) {
            measured.Measured.Window.push_back(Milliseconds([&] {
                TLabDatabase database(address);
                database.Open();
                measured.Measured.Runs = measured.Read(database);
            }));
            TLabDatabase database(address);
            database.Open();
            measured.Measured.Open.push_back(Milliseconds([&] { measured.Read(database); }));
        }
        Report(measured.Measured, json);
    }

    // Of the month's summary: the statistics of the runs read, apart from reading them.
    TLabDatabase database(address);
    database.Open();
    std::vector<TMeasuredRun> runs = LabGroupRuns(database, month);
    std::vector<double> statistics;
    for (int k = 0; k < repeats; ++k)
        statistics.push_back(Milliseconds([&] { SummariseRuns(runs); }));
    std::printf("    of which the statistics of the month's runs alone: %.1f ms (%.1f)\n", Percentile(statistics, 0.5),
                Percentile(statistics, 1.0));

    // Workbooks of 10,000 runs: a summary's (a row per run, read as the summary reads
    // them) and a history's selection of runs loaded whole (their sheet of stimuli too).
    runs.resize(std::min<std::size_t>(runs.size(), WorkbookRuns));
    std::vector<TLabRunKey> keys;
    for (const TMeasuredRun& run : runs)
        keys.push_back({run.Station, run.Run});
    std::vector<TJournalRun> loaded;
    const double loading = Milliseconds([&] { loaded = database.Load(keys); });
    std::vector<double> summaryBook, runsBook;
    std::size_t summaryBytes = 0, runsBytes = 0;
    for (int k = 0; k < repeats; ++k) {
        summaryBook.push_back(Milliseconds([&] {
            summaryBytes = std::size_t(SummaryWorkbook({{"Okres", "marzec 2022"}}, runs).size());
        }));
        runsBook.push_back(Milliseconds([&] { runsBytes = std::size_t(RunsWorkbook(loaded).size()); }));
    }
    const double summaryMs = Percentile(summaryBook, 0.5);
    std::printf("    a summary's workbook of %zu runs: %.0f ms (%.0f), %zu kB; goal under %.0f ms%s\n", runs.size(),
                summaryMs, Percentile(summaryBook, 1.0), summaryBytes / 1024, GoalWorkbookMs,
                summaryMs < GoalWorkbookMs ? "" : ": MISSED");
    std::printf(
        "    a workbook of %zu runs loaded whole, with their %s stimuli: %.0f ms (%.0f), %zu kB;"
        " loading them took %.0f ms\n",
        loaded.size(), "49 or 98", Percentile(runsBook, 0.5), Percentile(runsBook, 1.0), runsBytes / 1024, loading);
    json += QString(",\"summary_workbook_ms\":%1,\"runs_workbook_ms\":%2")
                .arg(summaryMs, 0, 'f', 0)
                .arg(Percentile(runsBook, 0.5), 0, 'f', 0)
                .toStdString();
    std::printf("{\"benchmark\":\"bench_progress\",\"runs\":%d%s}\n", laboratoryRuns, json.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const auto options = ReadCountOptions(application.arguments(), {{"repeats", 5}, {"runs", LabRuns}},
                                          "Subjects' runs, summaries and workbooks among --runs runs, each read "
                                          "--repeats times.");
    if (!options)
        return 2;
    if (!TestLabServer::IsThere()) {
        std::fprintf(stderr, "bench_progress: run it through scripts/with-postgres, which starts the server\n");
        return 1;
    }
    try {
        return Measure(options->at(0), options->at(1));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_progress: %s\n", error.what());
        return 1;
    }
}
