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
        QSqlQuery insert = Prepare(database, "INSERT INTO scorings (run, norm_set, " + ScoringValueColumns() +
                                                 ") VALUES (?, ?, ?, ?, ?, ?, ?)");
        insert.addBindValue(run);
        insert.addBindValue(set);
        for (const QVariant& value : ScoringValues(scoring))
            insert.addBindValue(value);
        Execute(insert);
        scoring.Id = insert.lastInsertId().toLongLong();
        QSqlQuery score = Prepare(database, "INSERT INTO scores (scoring, " + ScoreColumns() +
                                                ") VALUES (?, ?, ?, ?, ?, ?, ?)");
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
    FJournal.Read([&](const QSqlDatabase& database) { newest = ReadNewestScoring(database, run); });
    return newest;
}

TGroupCounts TJournalScorings::GroupCounts(const TGroupQuery& query)
{
    TGroupCounts counts{};
    FJournal.Read([&](const QSqlDatabase& database) {
        const TGroupStatement statement = GroupCountsStatement(query, TStoreDialect::Journal);
        QSqlQuery select = Prepare(database, statement.Sql);
        for (const QVariant& value : statement.Values)
            select.addBindValue(value);
        Execute(select);
        if (select.next())
            counts = ReadGroupCounts(select);
    });
    return counts;
}

std::optional<TRunScoring> ReadScoring(const QSqlDatabase& database, const QString& condition,
                                       const QVariantList& values)
{
    QSqlQuery scoring = Prepare(database, "SELECT " + ScoringColumns("s.id", "n.name", "n.version") +
                                              " FROM scorings s LEFT JOIN norm_sets n ON n.id = s.norm_set " +
                                              condition);
    for (const QVariant& value : values)
        scoring.addBindValue(value);
    Execute(scoring);
    if (!scoring.next())
        return std::nullopt;
    TRunScoring found = ReadScoringRow(scoring);
    scoring.finish();
    QSqlQuery scores = Prepare(database, "SELECT " + ScoreColumns() + " FROM scores WHERE scoring = ?");
    scores.addBindValue(found.Id);
    Execute(scores);
    while (scores.next())
        found.Scores.push_back(ReadScoreRow(scores));
    SortScores(found.Scores);
    return found;
}

std::optional<TRunScoring> ReadNewestScoring(const QSqlDatabase& database, qint64 run)
{
    return ReadScoring(database, "WHERE s.run = ? ORDER BY s.id DESC LIMIT 1", {run});
}
