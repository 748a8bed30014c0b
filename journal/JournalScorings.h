#pragma once

#include <QSqlQuery>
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
    std::vector<TStratumSize> StratumSizes(const TStrataQuery& query);

private:
    TJournal& FJournal;
};

// Reads scorings on a connection to the journal, its statements prepared once for many
// reads. Throws TSqlFailure.
class TScoringReader {
public:
    // Which scoring a read takes: a run's newest, or one by its number.
    enum class TKey { NewestOfRun, Scoring };

    TScoringReader(const QSqlDatabase& database, TKey key);
    std::optional<TRunScoring> Read(qint64 key);

private:
    QSqlQuery FScoring;
    QSqlQuery FScores;
};
