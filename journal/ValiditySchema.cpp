#include "ValiditySchema.h"

#include <QSqlQuery>
#include <QVariant>
#include <utility>
#include <vector>

#include "RunRows.h"
#include "SqlStatements.h"
#include "ValidityRows.h"

QStringList ValidityStatements()
{
    return {
        // A run has one validity, judged once; a later change of thresholds judges the
        // runs after it, never this one again.
        "CREATE TABLE validity (run INTEGER PRIMARY KEY REFERENCES runs(run), " + ValidityTableColumns() + ")",
        "CREATE TRIGGER validity_not_changed BEFORE UPDATE ON validity"
        " BEGIN SELECT RAISE(ABORT, 'a run is judged once'); END",
        // The runs' validity each laboratory database (host:port/name) has taken; runs
        // forwarded before runs were judged send theirs now.
        "CREATE TABLE forwarded_validity ("
        " target TEXT NOT NULL,"
        " run INTEGER NOT NULL REFERENCES validity(run),"
        " at TEXT NOT NULL,"
        " PRIMARY KEY (target, run)) WITHOUT ROWID",
        ValidityViewStatement(TStoreDialect::Journal),
    };
}

void JudgeRecordedRuns(const QSqlDatabase& database)
{
    QSqlQuery runs = Execute(database, "SELECT run, frame FROM runs WHERE status = 'ok' ORDER BY run");
    std::vector<std::pair<qint64, TRunValidity>> judged;
    while (runs.next())
        if (const std::optional<TTestResults> results = ResultsFromFrame("ok", runs.value(1).toByteArray()))
            judged.emplace_back(runs.value(0).toLongLong(), JudgeValidity(*results, TValidityThresholds{}));
    runs.finish();
    TValidityWriter writer(database);
    for (const auto& [run, validity] : judged)
        writer.Write(run, validity);
}
