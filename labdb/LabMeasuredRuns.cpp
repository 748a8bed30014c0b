#include "LabMeasuredRuns.h"

#include <QSqlDatabase>

#include "LabDatabase.h"
#include "SubjectCode.h"

std::vector<TMeasuredRun> LabSubjectRuns(TLabDatabase& database, const QString& code)
{
    std::vector<TMeasuredRun> runs;
    database.Work([&](const QSqlDatabase& connection) {
        // Found through the index runs_subject_code; the server's lower() follows the
        // database's locale, so the codes are compared again here as the console folds them.
        runs = ReadMeasuredRuns(connection, MeasuredRunsQuery(TStoreDialect::Laboratory, "lower(btrim(subject)) = lower(btrim(?))",
                                                              {CleanSubjectCode(code)}));
    });
    const QString folded = FoldedSubjectCode(code);
    std::erase_if(runs, [&](const TMeasuredRun& run) { return FoldedSubjectCode(run.Subject) != folded; });
    return runs;
}

std::vector<TMeasuredRun> LabGroupRuns(TLabDatabase& database, const TRunGroupFilter& filter)
{
    std::vector<TMeasuredRun> runs;
    database.Work([&](const QSqlDatabase& connection) {
        runs = ReadGroupRuns(connection, TStoreDialect::Laboratory, filter);
    });
    return runs;
}
