// The laboratory's history at the size of a large laboratory: 1,000,000 runs of 30
// stations and 20,000 subjects on the server, and how long the history's pages take to
// read, as the window reads them (a connection, the stations, the page and its count)
// and the page alone on an open connection: the newest runs, a station's, a subject's,
// parts of codes that match almost nothing (one or two characters), 0.7 % of the runs
// (three) or most of them (one), and pages deep down. Runs beside a throwaway PostgreSQL
// server: bench/run starts it with scripts/with-postgres. --runs makes the laboratory
// smaller.

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cstdio>
#include <exception>
#include <functional>
#include <libpq-fe.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchOptions.h"
#include "BenchStats.h"
#include "LabDatabase.h"
#include "TestFrame.h"
#include "TestLabServer.h"

namespace {

constexpr int Stations = 30;
constexpr int Subjects = 20000;
constexpr int PageSize = 500;
// One run in this many is of a subject whose code is unlike the others' ("ZX-07"): a
// part of it matches almost nothing.
constexpr int RareEvery = 5000;
constexpr int RareCodes = 50;

using TConnection = std::unique_ptr<PGconn, decltype(&PQfinish)>;

TConnection Connect()
{
    const std::string info = QString("host=%1 port=%2 user=%3 dbname=%4")
                                 .arg(TestLabServer::Host())
                                 .arg(TestLabServer::Port())
                                 .arg(TestLabServer::User(), TestLabServer::Database())
                                 .toStdString();
    TConnection connection(PQconnectdb(info.c_str()), &PQfinish);
    if (PQstatus(connection.get()) != CONNECTION_OK)
        throw std::runtime_error(std::string("no connection: ") + PQerrorMessage(connection.get()));
    return connection;
}

void Execute(PGconn* connection, const char* sql)
{
    std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(connection, sql), &PQclear);
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error(std::string(sql) + ": " + PQerrorMessage(connection));
}

std::string Column(PGconn* connection, const char* sql, int column)
{
    std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(connection, sql), &PQclear);
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK || PQntuples(result.get()) != 1)
        throw std::runtime_error(std::string(sql) + ": " + PQerrorMessage(connection));
    return PQgetvalue(result.get(), 0, column);
}

// A result frame of 49 or 98 stimuli as COPY's text takes a bytea: \\x and hexadecimal.
std::string FrameText(int count, QRandomGenerator& random)
{
    std::vector<TestFrameRecord> records;
    for (int i = 0; i < count; ++i)
        records.push_back({0, std::uint8_t(18 + random.bounded(60))});
    const auto frame = TestFrame(std::uint8_t(count), records);
    return "\\\\x" + QByteArray(reinterpret_cast<const char*>(frame.data()), qsizetype(frame.size())).toHex().toStdString();
}

// The runs through COPY, as one stream: station k's runs numbered 1, 2 ... in the order
// they were recorded, a run every 90 s across the laboratory with two stations often
// recording at the same second, each subject's code one of 20,000 drawn at random, a few
// of 50 rare ones.
void Fill(PGconn* connection, int runs)
{
    QRandomGenerator random(21);
    std::vector<std::string> frames;
    for (int k = 0; k < 20; ++k)
        frames.push_back(FrameText(k % 2 ? 98 : 49, random));
    {
        std::unique_ptr<PGresult, decltype(&PQclear)> copying(
            PQexec(connection, "COPY runs (station, local_run, recorded_at, subject, port, programme, tempo, hand,"
                               " layout, stimuli, status, total_time, errors, correct, longest, shortest, mean,"
                               " answered, missed, median, std_dev, frame, operator, software) FROM STDIN"),
            &PQclear);
        if (PQresultStatus(copying.get()) != PGRES_COPY_IN)
            throw std::runtime_error(std::string("COPY: ") + PQerrorMessage(connection));
    }
    const QDateTime start(QDate(2021, 1, 4), QTime(8, 0), Qt::UTC);
    std::string chunk;
    for (int i = 0; i < runs; ++i) {
        const int stimuli = i % 20 % 2 ? 98 : 49;
        const int errors = int(random.bounded(6));
        const int mean = 30 + int(random.bounded(30));
        const int subject = int(random.bounded(Subjects)) + 1;
        const QString code = i % RareEvery == 17 ? QString("ZX-%1").arg(i / RareEvery % RareCodes, 2, 10, QChar('0'))
                                                 : QString("K-%1").arg(subject, 5, 10, QChar('0'));
        chunk += QString("stacja-%1\t%2\t%3\t%4\tCOM1\t%5\t%6\t%7\tfixed\t%8\tok\t%9\t%10\t%11\t%12\t%13\t%14\t%11\t"
                         "%10\t%14\t%15\t")
                     .arg(i % Stations + 1, 2, 10, QChar('0'))
                     .arg(i / Stations + 1)
                     .arg(start.addSecs(qint64(i / 2) * 180 + i % 2 * random.bounded(2)).toString(Qt::ISODate))
                     .arg(code)
                     .arg(i % 3 + 1)
                     .arg(i % 3 == 0 ? "50" : "\\N")
                     .arg(i % 2 ? "right" : "left")
                     .arg(stimuli)
                     .arg(stimuli * mean)
                     .arg(errors)
                     .arg(stimuli - errors)
                     .arg(mean + 40)
                     .arg(mean - 15)
                     .arg(mean)
                     .arg(8 + int(random.bounded(10)))
                     .toStdString() +
                 frames[std::size_t(i % 20)] + "\tola\t1.0\n";
        if (chunk.size() > (1 << 20) || i == runs - 1) {
            if (PQputCopyData(connection, chunk.data(), int(chunk.size())) != 1)
                throw std::runtime_error(std::string("COPY: ") + PQerrorMessage(connection));
            chunk.clear();
        }
    }
    if (PQputCopyEnd(connection, nullptr) != 1)
        throw std::runtime_error(std::string("COPY: ") + PQerrorMessage(connection));
    std::unique_ptr<PGresult, decltype(&PQclear)> result(PQgetResult(connection), &PQclear);
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
        throw std::runtime_error(std::string("COPY: ") + PQerrorMessage(connection));
    while (PGresult* rest = PQgetResult(connection))
        PQclear(rest);
    // What autovacuum does to such a table soon after: the planner's statistics, and
    // the visibility map that lets counting read indexes alone.
    Execute(connection, "VACUUM ANALYZE runs");
}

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

int Measure(int repeats, int runs)
{
    const TLabAddress address = TLabAddress::Parse(TestLabServer::Uri());
    TLabDatabase(address).Open();
    TConnection connection = Connect();
    Execute(connection.get(), "TRUNCATE stimuli, corrections, runs");
    std::printf("Laboratory history, %d runs of %d stations and %d subjects (no stimuli rows)\n", runs, Stations,
                Subjects);
    const double filled = Milliseconds([&] { Fill(connection.get(), runs); });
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
