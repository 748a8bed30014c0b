#include "JournalScorings.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

#include "Journal.h"
#include "JournalError.h"
#include "JournalRun.h"
#include "SqlStatements.h"

namespace {

QVariant DateOrNull(const QDate& date)
{
    return date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant(QMetaType::fromType<QString>());
}

template <class T>
QVariant Optional(const std::optional<T>& value)
{
    return value ? QVariant::fromValue(*value) : QVariant(QMetaType::fromType<T>());
}

}  // namespace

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
        QSqlQuery insert = Prepare(database, "INSERT INTO scorings (run, norm_set, group_source, period_from,"
                                             " period_to, scored_at, operator) VALUES (?, ?, ?, ?, ?, ?, ?)");
        insert.addBindValue(run);
        insert.addBindValue(set);
        insert.addBindValue(scoring.IsLaboratory() ? QVariant(scoring.GroupSourceName())
                                                   : QVariant(QMetaType::fromType<QString>()));
        insert.addBindValue(DateOrNull(scoring.PeriodFrom));
        insert.addBindValue(DateOrNull(scoring.PeriodTo));
        insert.addBindValue(StoredTime(scoring.ScoredAt));
        insert.addBindValue(scoring.Operator);
        Execute(insert);
        scoring.Id = insert.lastInsertId().toLongLong();
        QSqlQuery score = Prepare(database, "INSERT INTO scores (scoring, measure, raw, outcome, sten, percentile,"
                                            " group_size) VALUES (?, ?, ?, ?, ?, ?, ?)");
        for (const TMeasureScore& measured : scoring.Scores) {
            score.addBindValue(scoring.Id);
            score.addBindValue(QString::fromUtf8(MeasureName(measured.Measure).data()));
            score.addBindValue(Optional(measured.Raw));
            score.addBindValue(OutcomeName(measured.Outcome));
            score.addBindValue(Optional(measured.Sten));
            score.addBindValue(Optional(measured.Percentile));
            score.addBindValue(scoring.IsLaboratory() ? QVariant(measured.GroupSize)
                                                      : QVariant(QMetaType::fromType<qlonglong>()));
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

std::optional<TRunScoring> ReadNewestScoring(const QSqlDatabase& database, qint64 run)
{
    QSqlQuery scoring = Prepare(database, "SELECT s.id, n.name, n.version, s.group_source, s.period_from,"
                                          " s.period_to, s.scored_at, s.operator FROM scorings s"
                                          " LEFT JOIN norm_sets n ON n.id = s.norm_set"
                                          " WHERE s.run = ? ORDER BY s.id DESC LIMIT 1");
    scoring.addBindValue(run);
    Execute(scoring);
    if (!scoring.next())
        return std::nullopt;
    TRunScoring found;
    found.Id = scoring.value(0).toLongLong();
    found.NormSet = scoring.value(1).toString();
    found.Version = scoring.value(2).toInt();
    found.Group = TRunScoring::GroupSourceFromName(scoring.value(3).toString());
    found.PeriodFrom = QDate::fromString(scoring.value(4).toString(), Qt::ISODate);
    found.PeriodTo = QDate::fromString(scoring.value(5).toString(), Qt::ISODate);
    found.ScoredAt = scoring.value(6).toDateTime();
    found.Operator = scoring.value(7).toString();
    scoring.finish();
    QSqlQuery scores = Prepare(database, "SELECT measure, raw, outcome, sten, percentile, group_size FROM scores"
                                         " WHERE scoring = ?");
    scores.addBindValue(found.Id);
    Execute(scores);
    while (scores.next()) {
        const std::optional<TMeasure> measure = MeasureFromName(scores.value(0).toString().toStdString());
        if (!measure)
            continue;
        TMeasureScore score;
        score.Measure = *measure;
        if (!scores.value(1).isNull())
            score.Raw = scores.value(1).toLongLong();
        score.Outcome = OutcomeFromName(scores.value(2).toString());
        if (!scores.value(3).isNull())
            score.Sten = scores.value(3).toInt();
        if (!scores.value(4).isNull())
            score.Percentile = scores.value(4).toDouble();
        score.GroupSize = scores.value(5).toLongLong();
        found.Scores.push_back(score);
    }
    // In the order of AllMeasures, whatever order the store gives them.
    std::sort(found.Scores.begin(), found.Scores.end(),
              [](const TMeasureScore& a, const TMeasureScore& b) { return a.Measure < b.Measure; });
    return found;
}
