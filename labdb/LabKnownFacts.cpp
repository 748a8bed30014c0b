/*
 * Looks up the latest facts of a subject with one statement that returns a single row at most, so
 * age, sex and group come from the same run and are not merged across runs.
 */
#include "LabKnownFacts.h"

#include <QSqlQuery>

#include "LabDatabase.h"
#include "RunRows.h"
#include "SqlStatements.h"
#include "SubjectCode.h"

std::optional<TLastFacts> LabLastFactsOf(TLabDatabase& database, const QString& code)
{
    const QString cleaned = CleanSubjectCode(code);
    // A code that cleans to nothing is answered without asking the server.
    if (cleaned.isEmpty())
        return std::nullopt;
    std::optional<TLastFacts> last;
    database.Work([&](const QSqlDatabase& connection) {
        // Runs of the same moment are settled by station, then by the higher run number.
        QSqlQuery newest = Prepare(connection, "SELECT recorded_at, age, sex, subject_group FROM runs"
                                               " WHERE lower(subject) = lower(?) AND (age IS NOT NULL"
                                               " OR sex IS NOT NULL OR subject_group IS NOT NULL)"
                                               " ORDER BY recorded_at DESC, station, local_run DESC LIMIT 1");
        newest.addBindValue(cleaned);
        Execute(newest);
        if (newest.next())
            last = TLastFacts{FactsFromColumns(newest.value(1), newest.value(2), newest.value(3)),
                              newest.value(0).toDateTime()};
    });
    return last;
}
