// A subject's examination sheet at the size of a large laboratory: the 1,000,000 runs of
// 30 stations and 20,000 subjects of bench_lab_history, one subject (K-01234, about 50
// runs over the years) examined at three stations on one day, each run scored and the
// examination's conclusion written three times. How long "Karta badania" takes to read
// the examination (its runs with their newest scorings, and the conclusions) as the
// window reads it (a connection, the runs, the conclusions) and on an open connection.
// Runs beside a throwaway PostgreSQL server: bench/run starts it with scripts/with-postgres.
// --runs makes the laboratory smaller.

#include <QCoreApplication>
#include <QDateTime>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "BenchLab.h"
#include "BenchOptions.h"
#include "BenchStats.h"
#include "LabDatabase.h"
#include "LabExamination.h"
#include "TestLabServer.h"

namespace {

constexpr double GoalMs = 100;
const char* const Subject = "K-01234";

// Three runs of one day, a few minutes apart at three stations, become the subject's,
// each scored against the laboratory's norms on every measure; the examination's
// conclusion is written, then changed twice. The day is one in the middle of the
// laboratory's years, by day in every European zone. Returns the day's first run's
// moment, seconds since 1970.
qint64 Examine(PGconn* connection)
{
    Execute(connection,
            "CREATE TEMPORARY TABLE examined AS SELECT DISTINCT ON (station) station, local_run, recorded_at"
            " FROM (SELECT * FROM runs WHERE recorded_at >= (SELECT min(recorded_at) + (max(recorded_at) -"
            " min(recorded_at)) / 2 FROM runs) AND extract(hour FROM recorded_at AT TIME ZONE 'UTC') = 10"
            " ORDER BY recorded_at LIMIT 12) day ORDER BY station, recorded_at LIMIT 3");
    Execute(connection, "UPDATE runs r SET subject = 'K-01234' FROM examined e"
                        " WHERE r.station = e.station AND r.local_run = e.local_run");
    Execute(connection,
            "INSERT INTO scorings (station, local_id, local_run, group_source, scored_at, operator)"
            " SELECT station, local_run, local_run, 'laboratory', recorded_at, 'ola' FROM examined");
    Execute(connection,
            "INSERT INTO scores (station, local_id, measure, outcome, sten, percentile, group_size)"
            " SELECT e.station, e.local_run, m.measure, 'scored', 1 + (e.local_run + m.place) % 10, 50, 1000"
            " FROM examined e CROSS JOIN (VALUES ('czas', 0), ('bledy', 1), ('poprawne', 2),"
            " ('sredni_czas', 3), ('mediana_czasu', 4), ('odchylenie_czasu', 5), ('najdluzszy_czas', 6),"
            " ('najkrotszy_czas', 7), ('pominiete', 8)) AS m(measure, place)");
    Execute(connection,
            "INSERT INTO conclusions (station, local_id, run_station, local_run, text, at, operator)"
            " SELECT f.station, v.n, f.station, f.local_run, 'Wnioski, wersja ' || v.n,"
            " f.recorded_at + v.n * interval '1 hour', 'ola'"
            " FROM (SELECT * FROM examined ORDER BY recorded_at LIMIT 1) f CROSS JOIN generate_series(1, 3) AS v(n)");
    Execute(connection, "VACUUM ANALYZE runs, scorings, scores, conclusions");
    return std::stoll(Column(connection, "SELECT extract(epoch FROM min(recorded_at))::bigint FROM examined", 0));
}

int Measure(int repeats, int laboratoryRuns)
{
    const TLabAddress address = TLabAddress::Parse(TestLabServer::Uri());
    TLabDatabase(address).Open();
    QDate day;
    {
        TBenchConnection connection = ConnectToLaboratory();
        std::printf("A subject's examination sheet, %d runs of %d stations and %d subjects\n", laboratoryRuns,
                    LabStations, LabSubjects);
        const double filled = Milliseconds([&] {
            FillLaboratory(connection.get(), laboratoryRuns);
            day = QDateTime::fromSecsSinceEpoch(Examine(connection.get())).date();
        });
        std::printf("  filled and examined in %.0f s; the examination of %s on %s\n", filled / 1000, Subject,
                    qPrintable(day.toString(Qt::ISODate)));
    }
    std::size_t runs = 0, conclusions = 0;
    const auto read = [&](TLabDatabase& database) {
        const TLabExamination examination = LabExaminationOf(database, Subject, day);
        runs = examination.Runs.size();
        conclusions = examination.Conclusions.size();
    };
    std::vector<double> window, open, connecting;
    for (int k = 0; k < repeats; ++k) {
        connecting.push_back(Milliseconds([&] { TLabDatabase(address).Open(); }));
        window.push_back(Milliseconds([&] {
            TLabDatabase database(address);
            database.Open();
            read(database);
        }));
        TLabDatabase database(address);
        database.Open();
        open.push_back(Milliseconds([&] { read(database); }));
    }
    const double median = Percentile(window, 0.5);
    std::printf("  median of %d (slowest):\n", repeats);
    std::printf(
        "    the sheet's examination as the window reads it %7.1f ms (%7.1f), on an open connection %7.1f ms (%7.1f);"
        " %zu runs, %zu conclusions; goal under %.0f ms%s\n",
        median, Percentile(window, 1.0), Percentile(open, 0.5), Percentile(open, 1.0), runs, conclusions, GoalMs,
        median < GoalMs ? "" : ": MISSED");
    std::printf("    of which a connection alone, made as the window makes it: %.1f ms (%.1f)\n",
                Percentile(connecting, 0.5), Percentile(connecting, 1.0));
    std::printf("{\"benchmark\":\"bench_examination\",\"runs\":%d,\"sheet_ms\":%.1f,\"sheet_open_ms\":%.1f}\n",
                laboratoryRuns, median, Percentile(open, 0.5));
    return runs == 3 && conclusions == 3 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const auto options = ReadCountOptions(application.arguments(), {{"repeats", 5}, {"runs", LabRuns}},
                                          "A subject's examination sheet among --runs runs, read --repeats times.");
    if (!options)
        return 2;
    if (!TestLabServer::IsThere()) {
        std::fprintf(stderr, "bench_examination: run it through scripts/with-postgres, which starts the server\n");
        return 1;
    }
    try {
        return Measure(options->at(0), options->at(1));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_examination: %s\n", error.what());
        return 1;
    }
}
