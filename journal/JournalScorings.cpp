/*
 * Keeps scorings in the journal and reads them back, and counts runs for the laboratory's own
 * norms. A scoring is one row in scorings and a row in scores for each measure, tied by the
 * scoring's id; writing inserts the parent first, since the scores need its id. Reading goes the
 * same way: TScoringReader finds the scoring, then fetches its scores by the id found. Group
 * counts and strata sizes are left to CountGroup and CountStrata, called with the journal's
 * dialect.
 */
#include "JournalScorings.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include "Journal.h"
#include "JournalError.h"
#include "JournalRun.h"
#include "ScoreRows.h"
#include "SqlStatements.h"

void TJournalScorings::Record(qint64 run, TRunScoring& scoring)
{
    FJournal.Write([&](const QSqlDatabase& database) {
        // Stays a typed NULL for a scoring against the laboratory's norms, which name no row of
        // norm_sets; otherwise it becomes the set's id.
        QVariant set(QMetaType::fromType<qlonglong>());
        if (!scoring.IsLaboratory()) {
            QSqlQuery find = Prepare(database, "SELECT id FROM norm_sets WHERE name = ? AND version = ?");
            find.addBindValue(scoring.NormSet);
            find.addBindValue(scoring.Version);
            Execute(find);
            if (!find.next())
                throw TJournalError(QString("w dzienniku nie ma normy „%1” w wersji %2")
                                        .arg(scoring.NormSet)
                                        .arg(scoring.Version));
            set = find.value(0);
        }
        // Seven placeholders: run, norm_set and five values from ScoringValues, which must come in
        // the order of ScoringValueColumns.
        QSqlQuery insert = Prepare(database, "INSERT INTO scorings (run, norm_set, " + ScoringValueColumns() +
                                                 ") VALUES (?, ?, ?, ?, ?, ?, ?)");
        insert.addBindValue(run);
        insert.addBindValue(set);
        for (const QVariant& value : ScoringValues(scoring))
            insert.addBindValue(value);
        Execute(insert);
        scoring.Id = insert.lastInsertId().toLongLong();
        // There is one column more than there are commas, and scoring adds another: three score
        // columns have two commas and need four placeholders.
        QSqlQuery score = Prepare(database, "INSERT INTO scores (scoring, " + ScoreColumns() + ") VALUES (" +
                                                Placeholders(ScoreColumns().count(',') + 2) + ")");
        for (const TMeasureScore& measured : scoring.Scores) {
            score.addBindValue(scoring.Id);
            for (const QVariant& value : ScoreValues(scoring, measured))
                score.addBindValue(value);
            Execute(score);
        }
    });
}

std::optional<TRunScoring> TJournalScorings::Newest(qint64 run)
{
    std::optional<TRunScoring> newest;
    FJournal.Read([&](const QSqlDatabase& database) {
        newest = TScoringReader(database, TScoringReader::TKey::NewestOfRun).Read(run);
    });
    return newest;
}

TGroupCounts TJournalScorings::GroupCounts(const TGroupQuery& query)
{
    TGroupCounts counts{};
    FJournal.Read([&](const QSqlDatabase& database) { counts = CountGroup(database, query, TStoreDialect::Journal); });
    return counts;
}

std::vector<TStratumSize> TJournalScorings::StratumSizes(const TStrataQuery& query)
{
    std::vector<TStratumSize> sizes;
    FJournal.Read([&](const QSqlDatabase& database) { sizes = CountStrata(database, query, TStoreDialect::Journal); });
    return sizes;
}

// The LEFT JOIN keeps scorings whose norm_set is NULL; the highest id counts as a run's newest.
TScoringReader::TScoringReader(const QSqlDatabase& database, TKey key)
    : FScoring(Prepare(database, "SELECT " + ScoringColumns("s.id", "n.name", "n.version") +
                                     " FROM scorings s LEFT JOIN norm_sets n ON n.id = s.norm_set" +
                                     (key == TKey::NewestOfRun ? " WHERE s.run = ? ORDER BY s.id DESC LIMIT 1"
                                                               : " WHERE s.id = ?"))),
      FScores(Prepare(database, "SELECT " + ScoreColumns() + " FROM scores WHERE scoring = ?"))
{
}

std::optional<TRunScoring> TScoringReader::Read(qint64 key)
{
    FScoring.addBindValue(key);
    Execute(FScoring);
    if (!FScoring.next()) {
        FScoring.finish();
        return std::nullopt;
    }
    TRunScoring found = ReadScoringRow(FScoring);
    // Only one row was fetched and the statement not stepped to its end, so finish() releases it;
    // left active, it could hold SQLite's read open until the next Read.
    FScoring.finish();
    FScores.addBindValue(found.Id);
    Execute(FScores);
    while (FScores.next())
        found.Scores.push_back(ReadScoreRow(FScores));
    FScores.finish();
    SortScores(found.Scores);
    return found;
}
