/*
 * Fills the laboratory's runs over a plain libpq connection and offers small helpers that turn a
 * failed statement into an exception with the server's message. Rows are computed from the run's
 * index and a seeded generator, gathered into large chunks and streamed through one COPY. The
 * tables must exist beforehand, since nothing here creates them.
 */
#include "BenchLab.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestFrame.h"
#include "TestLabServer.h"

TBenchConnection ConnectToLaboratory()
{
    // The values go in unquoted, so none may be empty or hold a space.
    const std::string info = QString("host=%1 port=%2 user=%3 dbname=%4")
                                 .arg(TestLabServer::Host())
                                 .arg(TestLabServer::Port())
                                 .arg(TestLabServer::User(), TestLabServer::Database())
                                 .toStdString();
    // A failed attempt still yields a connection object, which holds the error message and needs
    // PQfinish like an open one.
    TBenchConnection connection(PQconnectdb(info.c_str()), &PQfinish);
    if (PQstatus(connection.get()) != CONNECTION_OK)
        throw std::runtime_error(std::string("no connection: ") + PQerrorMessage(connection.get()));
    return connection;
}

void Execute(PGconn* connection, const char* sql)
{
    std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(connection, sql), &PQclear);
    const ExecStatusType status = PQresultStatus(result.get());
    // A query's rows are accepted too, and dropped. COPY's own status is neither of the two, so
    // FillLaboratory calls PQexec itself.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error(std::string(sql) + ": " + PQerrorMessage(connection));
}

std::string Column(PGconn* connection, const char* sql, int column)
{
    std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(connection, sql), &PQclear);
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK || PQntuples(result.get()) != 1)
        throw std::runtime_error(std::string(sql) + ": " + PQerrorMessage(connection));
    // The text belongs to the result, and is copied into the string before the result is cleared.
    // A null column reads as an empty string.
    return PQgetvalue(result.get(), 0, column);
}

namespace {

// One run in this many is of a subject whose code is unlike the others': a part of it
// matches almost nothing.
constexpr int RareEvery = 5000;
constexpr int RareCodes = 50;

// A result frame of 49 or 98 stimuli as COPY's text takes a bytea: \\x and hexadecimal.
std::string FrameText(int count, QRandomGenerator& random)
{
    std::vector<TestFrameRecord> records;
    // bounded(60) excludes 60, so the second field lies between 18 and 77.
    for (int i = 0; i < count; ++i)
        records.push_back({0, std::uint8_t(18 + random.bounded(60))});
    const auto frame = TestFrame(std::uint8_t(count), records);
    // COPY takes the doubled backslash as one, which leaves the \x that bytea's input expects.
    return "\\\\x" +
           QByteArray(reinterpret_cast<const char*>(frame.data()), qsizetype(frame.size())).toHex().toStdString();
}

// A subject's age (18-80), sex and group (a quarter of them professional drivers), as
// COPY's text columns; the same at every run.
std::string SubjectFacts(int subject)
{
    // Subject 1234 gives 18 + 37 = 55, M and \N, which is COPY's null.
    return std::to_string(18 + subject % 63) + (subject % 2 ? "\tK\t" : "\tM\t") +
           (subject % 4 == 0 ? "kierowcy zawodowi" : "\\N");
}

}  // namespace

void FillLaboratory(PGconn* connection, int runs)
{
    // Whatever refers to the runs goes with them.
    Execute(connection, "TRUNCATE runs, first_runs CASCADE");
    // The fixed seed repeats the same data at every filling; an added or moved draw changes
    // everything drawn after it.
    QRandomGenerator random(21);
    std::vector<std::string> frames;
    // Odd frames have 98 stimuli and even ones 49, the rule the rows follow below, so a row's
    // stimuli agree with its frame: run 37 takes frame 17, with 98.
    for (int k = 0; k < 20; ++k)
        frames.push_back(FrameText(k % 2 ? 98 : 49, random));
    {
        std::unique_ptr<PGresult, decltype(&PQclear)> copying(
            PQexec(connection,
                   "COPY runs (station, local_run, recorded_at, subject, port, programme, tempo, hand,"
                   " layout, stimuli, status, total_time, errors, correct, longest, shortest, mean,"
                   " answered, missed, median, std_dev, frame, operator, software, age, sex, subject_group)"
                   " FROM STDIN"),
            &PQclear);
        if (PQresultStatus(copying.get()) != PGRES_COPY_IN)
            throw std::runtime_error(std::string("COPY: ") + PQerrorMessage(connection));
    }
    // Runs go in pairs 180 s apart, the odd one 0 or 1 s after the even one: run 7 falls at 3 *
    // 180 = 540 s, or 541.
    const QDateTime start = LabStart;
    std::string chunk;
    for (int i = 0; i < runs; ++i) {
        const int stimuli = i % 20 % 2 ? 98 : 49;
        const int errors = int(random.bounded(6));
        const int mean = 30 + int(random.bounded(30));
        const int subject = int(random.bounded(LabSubjects)) + 1;
        // Run 255017 leaves 17 over 5000 and gets 51 % 50, so ZX-01.
        const QString code = i % RareEvery == 17 ? QString("ZX-%1").arg(i / RareEvery % RareCodes, 2, 10, QChar('0'))
                                                 : QString("K-%1").arg(subject, 5, 10, QChar('0'));
        // The order must match the column list of COPY. The repeated %10, %11 and %14 fill two
        // columns each: errors and missed, correct and answered, mean and median. Run 67 is
        // stacja-08's third, as 67 % 30 + 1 = 8 and 67 / 30 + 1 = 3.
        chunk += QString(
                     "stacja-%1\t%2\t%3\t%4\tCOM1\t%5\t%6\t%7\tfixed\t%8\tok\t%9\t%10\t%11\t%12\t%13\t%14\t%11\t"
                     "%10\t%14\t%15\t")
                     .arg(i % LabStations + 1, 2, 10, QChar('0'))
                     .arg(i / LabStations + 1)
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
                 frames[std::size_t(i % 20)] + "\tola\t1.0\t" + SubjectFacts(subject) + "\n";
        // The last run sends whatever is left, however small.
        if (chunk.size() > (1 << 20) || i == runs - 1) {
            if (PQputCopyData(connection, chunk.data(), int(chunk.size())) != 1)
                throw std::runtime_error(std::string("COPY: ") + PQerrorMessage(connection));
            chunk.clear();
        }
    }
    if (PQputCopyEnd(connection, nullptr) != 1)
        throw std::runtime_error(std::string("COPY: ") + PQerrorMessage(connection));
    // A row the server rejects shows up here, not necessarily when its chunk was sent.
    std::unique_ptr<PGresult, decltype(&PQclear)> result(PQgetResult(connection), &PQclear);
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
        throw std::runtime_error(std::string("COPY: ") + PQerrorMessage(connection));
    // The connection takes no new command until PQgetResult has returned null, so VACUUM depends
    // on this loop.
    while (PGresult* rest = PQgetResult(connection))
        PQclear(rest);
    // What autovacuum does to such a table soon after: the planner's statistics, and
    // the visibility map that lets counting read indexes alone.
    Execute(connection, "VACUUM ANALYZE runs");
}
