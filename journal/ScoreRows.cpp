/*
 * Maps a scoring and the scores of its measures to the columns of their tables and back. The
 * column lists, the readers and the value lists share one order, which must be kept when any of
 * them changes. A scoring against the laboratory's own group also stores the group's source and
 * size; for another these two are NULL.
 */
#include "ScoreRows.h"

#include <QSqlQuery>
#include <algorithm>

#include "JournalRun.h"

namespace {

template <class T>
QVariant Optional(const std::optional<T>& value)
{
    // A missing figure is bound as a NULL of its own type.
    return value ? QVariant::fromValue(*value) : QVariant(QMetaType::fromType<T>());
}

QVariant DateOrNull(const QDate& date)
{
    // An unset date is invalid in Qt and is stored as NULL; any other goes in as ISO text, year
    // first.
    return date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant(QMetaType::fromType<QString>());
}

}  // namespace

QString ScoringColumns(const QString& id, const QString& name, const QString& version)
{
    // The three expressions given by the caller always take places 0 to 2, so ReadScoringRow works
    // whatever the statement calls them.
    return QString("%1, %2, %3, s.group_source, s.period_from, s.period_to, s.scored_at, s.operator")
        .arg(id, name, version);
}

TRunScoring ReadScoringRow(const QSqlQuery& query)
{
    TRunScoring scoring;
    scoring.Id = query.value(0).toLongLong();
    scoring.NormSet = query.value(1).toString();
    scoring.Version = query.value(2).toInt();
    scoring.Group = TRunScoring::GroupSourceFromName(query.value(3).toString());
    scoring.PeriodFrom = query.value(4).toDate();
    scoring.PeriodTo = query.value(5).toDate();
    scoring.ScoredAt = query.value(6).toDateTime();
    scoring.Operator = query.value(7).toString();
    return scoring;
}

QString ScoringValueColumns()
{
    return "group_source, period_from, period_to, scored_at, operator";
}

QVariantList ScoringValues(const TRunScoring& scoring)
{
    return {scoring.IsLaboratory() ? QVariant(scoring.GroupSourceName()) : QVariant(QMetaType::fromType<QString>()),
            DateOrNull(scoring.PeriodFrom), DateOrNull(scoring.PeriodTo), StoredTime(scoring.ScoredAt),
            scoring.Operator};
}

QString ScoreColumns()
{
    return "measure, raw, outcome, sten, percentile, group_size, stratum";
}

TMeasureScore ReadScoreRow(const QSqlQuery& query)
{
    TMeasureScore score;
    // A measure name that is not recognised does not drop the row: it is read as Czas.
    score.Measure = MeasureFromName(query.value(0).toString().toStdString()).value_or(TMeasure::Czas);
    if (!query.value(1).isNull())
        score.Raw = query.value(1).toLongLong();
    ReadOutcome(query.value(2).toString(), score);
    if (!query.value(3).isNull())
        score.Sten = query.value(3).toInt();
    if (!query.value(4).isNull())
        score.Percentile = query.value(4).toDouble();
    // NULL reads as 0 here, which is what a score against a published norm set has.
    score.GroupSize = query.value(5).toLongLong();
    score.Stratum = query.value(6).toString().toStdString();
    return score;
}

QVariantList ScoreValues(const TRunScoring& scoring, const TMeasureScore& score)
{
    return {QString::fromUtf8(MeasureName(score.Measure).data()),
            Optional(score.Raw),
            OutcomeName(score),
            Optional(score.Sten),
            Optional(score.Percentile),
            scoring.IsLaboratory() ? QVariant(score.GroupSize) : QVariant(QMetaType::fromType<qlonglong>()),
            score.Stratum.empty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(QString::fromStdString(score.Stratum))};
}

void SortScores(std::vector<TMeasureScore>& scores)
{
    // The comparison uses the enumerators' values, so TMeasure must declare its measures in the
    // order of AllMeasures.
    std::sort(scores.begin(), scores.end(),
              [](const TMeasureScore& a, const TMeasureScore& b) { return a.Measure < b.Measure; });
}
