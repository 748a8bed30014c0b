/*
 * Reads measured runs and station names out of the journal. The functions that take a TJournal run
 * their queries in a lambda given to Read, which fills a local captured by reference, returned
 * once Read is done. A subject's runs take two steps within one Read: first the stored spellings
 * of the code, then the runs under those spellings.
 */
#include "JournalMeasuredRuns.h"

#include <QSqlQuery>
#include <QStringList>

#include "Journal.h"
#include "SqlStatements.h"
#include "SubjectCode.h"

// SQLite folds the case of ASCII letters only: the codes are compared here, each
// distinct one once.
QStringList SubjectSpellings(const QSqlDatabase& database, const QString& code)
{
    const QString folded = FoldedSubjectCode(code);
    QStringList spellings;
    QSqlQuery query = Execute(database, "SELECT DISTINCT subject FROM runs");
    while (query.next())
        if (FoldedSubjectCode(query.value(0).toString()) == folded)
            spellings << query.value(0).toString();
    return spellings;
}

std::vector<TMeasuredRun> SubjectRuns(TJournal& journal, const QString& code)
{
    std::vector<TMeasuredRun> runs;
    journal.Read([&](const QSqlDatabase& database) {
        const QStringList spellings = SubjectSpellings(database, code);
        // Without a spelling there is nothing to look up: runs stays empty and no IN list without
        // values is built.
        if (spellings.isEmpty())
            return;
        // Placeholders and values must agree in number: with "ab1" and "AB1" stored, there are two
        // of each.
        QVariantList values;
        for (const QString& spelling : spellings)
            values << spelling;
        runs = ReadMeasuredRuns(database,
                                MeasuredRunsQuery(TStoreDialect::Journal, JournalStens(),
                                                  "runs.subject IN (" + Placeholders(values.size()) + ")", values));
    });
    return runs;
}

std::vector<TMeasuredRun> GroupRuns(TJournal& journal, const TRunGroupFilter& filter)
{
    std::vector<TMeasuredRun> runs;
    journal.Read([&](const QSqlDatabase& database) {
        runs = ReadGroupRuns(database, TStoreDialect::Journal, JournalStens(), filter);
    });
    return runs;
}

QStringList Stations(TJournal& journal)
{
    QStringList stations;
    journal.Read([&](const QSqlDatabase& database) {
        // A run recorded without a station has NULL here and would otherwise add an empty name.
        QSqlQuery query = Execute(database,
                                  "SELECT DISTINCT station FROM runs WHERE station IS NOT NULL"
                                  " ORDER BY station");
        while (query.next())
            stations << query.value(0).toString();
    });
    return stations;
}
