#include "LabMeasuredRuns.h"

#include <QSqlDatabase>

#include "LabDatabase.h"
#include "RunStensSchema.h"
#include "SubjectCode.h"

namespace {

// One row per run, kept by the laboratory as scorings arrive.
TStensSource Stens()
{
    return {"LEFT JOIN run_stens t ON t.station = runs.station AND t.local_run = runs.local_run", RunStensColumns()};
}

}  // namespace

std::vector<TMeasuredRun> LabSubjectRuns(TLabDatabase& database, const QString& code)
{
    std::vector<TMeasuredRun> runs;
    database.Work([&](const QSqlDatabase& connection) {
        // Found through the index runs_subject_key; the server's lower() follows the
        // database's locale, so the codes are compared again here as the console folds them.
        runs = ReadMeasuredRuns(
            connection, MeasuredRunsQuery(TStoreDialect::Laboratory, Stens(),
                                          "lower(btrim(runs.subject)) = lower(btrim(?))", {CleanSubjectCode(code)}));
    });
    const QString folded = FoldedSubjectCode(code);
    std::erase_if(runs, [&](const TMeasuredRun& run) { return FoldedSubjectCode(run.Subject) != folded; });
    return runs;
}

std::vector<TMeasuredRun> LabGroupRuns(TLabDatabase& database, const TRunGroupFilter& filter)
{
    std::vector<TMeasuredRun> runs;
    database.Work([&](const QSqlDatabase& connection) {
        runs = ReadGroupRuns(connection, TStoreDialect::Laboratory, Stens(), filter);
    });
    return runs;
}
