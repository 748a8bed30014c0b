// The laboratory's history at the size of a large laboratory: 1,000,000 runs of 30
// stations and 20,000 subjects on the server, and how long the history's pages take to
// read, as the window reads them (a connection, the stations, the page and its count)
// and the page alone on an open connection: the newest runs, a station's, a subject's,
// parts of codes that match almost nothing (one or two characters), 0.7 % of the runs
// (three) or most of them (one), pages deep down, and the subjects' ages, sexes and
// groups, common and rare, alone and with the rest. Runs beside a throwaway PostgreSQL
// server: bench/run starts it with scripts/with-postgres. --runs makes the laboratory
// smaller. Then the laboratory's own norms of one run, of all subjects and of a stratum.

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchLab.h"
#include "BenchOptions.h"
#include "BenchStats.h"
#include "LabAssessment.h"
#include "LabDatabase.h"
#include "TestLabServer.h"

namespace {

constexpr int PageSize = 500;

struct TCase {
    const char* Name;
    const char* Key;
    TLabHistoryFilter Filter;
    TLabHistoryPage Page;
};

double Milliseconds(const std::function<void()>& work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}

// The laboratory's own norms for one run: the counts of its group (the first run of each
// other subject in its settings) that make its percentile and sten of every measure, on
// an open connection and as the console asks them, on a new one. Goal: under 50 ms.
std::string MeasureNorms(const TLabAddress& address, int repeats)
{
    TGroupQuery query{{1, 49, 50}, "K-01234", {}, {}, {}};
    const long long values[] = {4410, 200, 4700, 45, 44, 12, 85, 30, 0};
    for (std::size_t i = 0; i < AllMeasures.size(); ++i)
        query.Values[i] = values[i];
    TGroupQuery year = query;
    year.From = QDate(2022, 1, 1);
    year.To = QDate(2022, 12, 31);
    // The other men of 55-64, as the laboratory's norms by age and sex ask them; and
    // the professional drivers among them.
    TGroupQuery stratum = query;
    stratum.Stratum = {55, 64, TSex::Male, {}};
    TGroupQuery drivers = stratum;
    drivers.Stratum.Group = "Kierowcy zawodowi";
    const TStrataQuery strata{{1, 49, 50}, {}, {}, {true, true, false, DefaultAgeBands()}};
    std::vector<double> open, asked, within, stratified, grouped, sizes;
    TGroupCounts ofStratum{};
    TGroupCounts counts{};
    TLabDatabase database(address);
    database.Open();
    for (int k = 0; k < repeats; ++k) {
        open.push_back(Milliseconds([&] { counts = TLabAssessment(database).GroupCounts(query); }));
        within.push_back(Milliseconds([&] { TLabAssessment(database).GroupCounts(year); }));
        stratified.push_back(Milliseconds([&] { ofStratum = TLabAssessment(database).GroupCounts(stratum); }));
        grouped.push_back(Milliseconds([&] { TLabAssessment(database).GroupCounts(drivers); }));
        sizes.push_back(Milliseconds([&] { TLabAssessment(database).StratumSizes(strata); }));
        asked.push_back(Milliseconds([&] {
            TLabDatabase fresh(address);
            fresh.Open();
            TLabAssessment(fresh).GroupCounts(query);
        }));
    }
    const TRankCounts& mean = counts[std::size_t(TMeasure::SredniCzas)];
    std::printf("  the laboratory's own norms of one run (PR 1, 49 stimuli, tempo 50: %lld subjects' first runs),"
                " median of %d (slowest):\n"
                "    every measure's counts on an open connection %6.1f ms (%6.1f); runs of one year %6.1f ms (%6.1f);"
                " with a new connection %6.1f ms (%6.1f); mean reaction time at percentile %.1f, sten %d\n",
                mean.Total, repeats, Percentile(open, 0.5), Percentile(open, 1.0), Percentile(within, 0.5),
                Percentile(within, 1.0), Percentile(asked, 0.5), Percentile(asked, 1.0), *PercentileRank(mean),
                *StenOfRank(mean));
    std::printf("    of a stratum (men of 55-64: %lld subjects) %6.1f ms (%6.1f); and a group %6.1f ms (%6.1f);"
                " the subjects of each of the 12 strata of age and sex %6.1f ms (%6.1f)\n",
                ofStratum[std::size_t(TMeasure::SredniCzas)].Total, Percentile(stratified, 0.5),
                Percentile(stratified, 1.0), Percentile(grouped, 0.5), Percentile(grouped, 1.0),
                Percentile(sizes, 0.5), Percentile(sizes, 1.0));
    return QString(",\"norms_ms\":%1,\"norms_connected_ms\":%2,\"norms_stratum_ms\":%3,\"norms_group_ms\":%4,"
                   "\"strata_sizes_ms\":%5")
        .arg(Percentile(open, 0.5), 0, 'f', 1)
        .arg(Percentile(asked, 0.5), 0, 'f', 1)
        .arg(Percentile(stratified, 0.5), 0, 'f', 1)
        .arg(Percentile(grouped, 0.5), 0, 'f', 1)
        .arg(Percentile(sizes, 0.5), 0, 'f', 1)
        .toStdString();
}

int Measure(int repeats, int runs)
{
    const TLabAddress address = TLabAddress::Parse(TestLabServer::Uri());
    TLabDatabase(address).Open();
    TBenchConnection connection = ConnectToLaboratory();
    std::printf("Laboratory history, %d runs of %d stations and %d subjects (no stimuli rows)\n", runs, LabStations,
                LabSubjects);
    const double filled = Milliseconds([&] { FillLaboratory(connection.get(), runs); });
    std::printf("  filled through COPY and vacuumed in %.0f s; runs take %s on the server\n", filled / 1000,
                Column(connection.get(), "SELECT pg_size_pretty(pg_total_relation_size('runs'))", 0).c_str());
    // Half way down the whole history, where paging from the newest would take many pages.
    const std::string middle = "SELECT recorded_at::text, station, local_run FROM runs"
                               " ORDER BY recorded_at DESC, station, local_run DESC OFFSET " +
                               std::to_string(runs / 2) + " LIMIT 1";
    const TLabHistoryKey deep{QString::fromStdString(Column(connection.get(), middle.c_str(), 0)),
                              QString::fromStdString(Column(connection.get(), middle.c_str(), 1)),
                              QString::fromStdString(Column(connection.get(), middle.c_str(), 2)).toLongLong()};
    connection.reset();

    const TLabHistoryPage newest{TLabHistoryPage::TFrom::Newest, {}, PageSize};
    const std::vector<TCase> cases{
        {"newest page", "newest", {}, newest},
        {"one station", "station", {"stacja-07", ""}, newest},
        {"one subject's code", "subject", {"", "k-01234"}, newest},
        {"a part of codes (\"0123\")", "part", {"", "0123"}, newest},
        {"one character, almost none (\"z\")", "one_rare", {"", "z"}, newest},
        {"two characters, almost none", "two_rare", {"", "zx"}, newest},
        {"three characters, 0.7 % (\"199\")", "three", {"", "199"}, newest},
        {"the same at one station", "three_station", {"stacja-07", "199"}, newest},
        {"one character, most runs (\"1\")", "one_most", {"", "1"}, newest},
        {"a page half way down", "deep", {}, {TLabHistoryPage::TFrom::Older, deep, PageSize}},
        {"the page before it", "deep_newer", {}, {TLabHistoryPage::TFrom::Newer, deep, PageSize}},
        {"aged 60-69 (1/6)", "age", {"", "", {.AgeFrom = 60, .AgeTo = 69}}, newest},
        {"women (1/2)", "women", {"", "", {.Sex = TSex::Female}}, newest},
        {"a group (\"kierowcy zawodowi\", 2/5)", "group", {"", "", {.Group = "Kierowcy Zawodowi"}}, newest},
        {"a rare group (200 runs)", "rare_group", {"", "", {.Group = "ratownicy gorscy"}}, newest},
        {"aged 100 and over (200 runs)", "rare_age", {"", "", {.AgeFrom = 100}}, newest},
        {"women of 30-39 in a group, one station", "combined",
         {"stacja-07", "", {.AgeFrom = 30, .AgeTo = 39, .Sex = TSex::Female, .Group = "kandydaci na kierowców"}},
         newest},
        {"a part of codes, men", "part_men", {"", "0123", {.Sex = TSex::Male}}, newest},
    };
    std::printf("  median of %d (slowest), a page of %d runs and the count:\n", repeats, PageSize);
    std::string json;
    for (const TCase& measured : cases) {
        std::vector<double> window, page;
        TLabHistory history;
        for (int k = 0; k < repeats; ++k) {
            window.push_back(Milliseconds([&] {
                TLabDatabase database(address);
                database.Open();
                database.Stations();
                history = database.History(measured.Filter, measured.Page);
            }));
            TLabDatabase database(address);
            database.Open();
            page.push_back(Milliseconds([&] { history = database.History(measured.Filter, measured.Page); }));
        }
        std::printf("    %-36s as the window reads it %6.1f ms (%6.1f), the page alone %6.1f ms (%6.1f);"
                    " %zu runs of %s%lld\n",
                    measured.Name, Percentile(window, 0.5), Percentile(window, 1.0), Percentile(page, 0.5),
                    Percentile(page, 1.0), history.Rows.size(), history.MatchingCapped ? "over " : "",
                    history.Matching);
        json += QString(",\"%1_ms\":%2").arg(measured.Key).arg(Percentile(window, 0.5), 0, 'f', 1).toStdString();
    }
    json += MeasureNorms(address, repeats);
    std::printf("{\"benchmark\":\"bench_lab_history\",\"runs\":%d%s}\n", runs, json.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const auto options = ReadCountOptions(application.arguments(), {{"repeats", 5}, {"runs", 1000000}},
                                          "The laboratory's history among --runs runs, each page read --repeats "
                                          "times.");
    if (!options)
        return 2;
    if (!TestLabServer::IsThere()) {
        std::fprintf(stderr, "bench_lab_history: run it through scripts/with-postgres, which starts the server\n");
        return 1;
    }
    try {
        return Measure(options->at(0), options->at(1));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_lab_history: %s\n", error.what());
        return 1;
    }
}
