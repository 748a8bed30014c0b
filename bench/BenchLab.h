#pragma once

// The laboratory the benchmarks of the laboratory database measure against: 1,000,000
// runs of 30 stations and 20,000 subjects on the throwaway server that bench/run starts
// with scripts/with-postgres, filled through libpq's COPY.

#include <QDateTime>
#include <libpq-fe.h>
#include <memory>
#include <string>

inline constexpr int LabRuns = 1000000;
inline constexpr int LabStations = 30;
inline constexpr int LabSubjects = 20000;
// The first run's moment; a run follows every 90 s across the laboratory.
inline const QDateTime LabStart(QDate(2021, 1, 4), QTime(8, 0), Qt::UTC);

using TBenchConnection = std::unique_ptr<PGconn, decltype(&PQfinish)>;

// A connection of libpq's own to the server, for what the console never does.
TBenchConnection ConnectToLaboratory();
// Runs a statement; throws std::runtime_error when it fails.
void Execute(PGconn* connection, const char* sql);
// A column of the one row a query gives.
std::string Column(PGconn* connection, const char* sql, int column);

// Empties the runs and fills them anew through COPY, as one stream: station k's runs
// numbered 1, 2 ... in the order they were recorded, a run every 90 s across the
// laboratory with two stations often recording at the same second, each subject's code
// one of 20,000 drawn at random (K-00001 ... K-20000) and one run in 5,000 of one of 50
// rare ones unlike the others (ZX-00 ... ZX-49), each subject's age (18-80), sex and
// group the same at every run, no stimuli rows; then VACUUM ANALYZE, as autovacuum would
// soon after.
void FillLaboratory(PGconn* connection, int runs = LabRuns);
