#pragma once

#include <QVariantList>
#include <optional>

#include "GroupQuery.h"
#include "RunScoring.h"

class QSqlDatabase;
class TJournal;

// The scorings of the journal's runs, every one kept, and the laboratory's own norms
// from the journal's runs. Failures throw TJournalError.
class TJournalScorings {
public:
    explicit TJournalScorings(TJournal& journal) : FJournal(journal) {}

    // Keeps a scoring of a run, against a set the journal has (or the laboratory's own
    // norms), and gives it its number.
    void Record(qint64 run, TRunScoring& scoring);
    std::optional<TRunScoring> Newest(qint64 run);
    TGroupCounts GroupCounts(const TGroupQuery& query);

private:
    TJournal& FJournal;
};

// On a connection to the journal, throwing TSqlFailure: the first scoring a condition
// picks ("WHERE ...", scorings as s), values bound in order; a run's newest.
std::optional<TRunScoring> ReadScoring(const QSqlDatabase& database, const QString& condition,
                                       const QVariantList& values);
std::optional<TRunScoring> ReadNewestScoring(const QSqlDatabase& database, qint64 run);
