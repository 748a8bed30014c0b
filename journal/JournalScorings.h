#pragma once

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

// The newest scoring of a run, on a connection to the journal. Throws TSqlFailure.
std::optional<TRunScoring> ReadNewestScoring(const QSqlDatabase& database, qint64 run);
