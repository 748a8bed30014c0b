#include "GroupQuery.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QStringList>

#include "JournalRun.h"

namespace {

QString Column(TMeasure measure)
{
    return QString::fromUtf8(MeasureName(measure).data(), qsizetype(MeasureName(measure).size()));
}

QVariant Value(const std::optional<long long>& value)
{
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<qlonglong>());
}

// The first moment of a day of this computer's calendar, in UTC.
QDateTime StartOf(const QDate& day)
{
    return QDateTime(day, QTime(0, 0)).toUTC();
}

QVariant Moment(const QDateTime& moment, TStoreDialect dialect)
{
    return dialect == TStoreDialect::Journal ? StoredTime(moment) : moment.toString(Qt::ISODate);
}

}  // namespace

TGroupStatement GroupCountsStatement(const TGroupQuery& query, TStoreDialect dialect)
{
    TGroupStatement statement;
    QStringList counts;
    for (std::size_t i = 0; i < AllMeasures.size(); ++i) {
        const TMeasure measure = AllMeasures[i];
        const QString column = Column(measure);
        counts << QString("count(%1)").arg(column)
               << QString("count(CASE WHEN %1 %2 ? THEN 1 END)").arg(column, LowerIsBetter(measure) ? ">" : "<")
               << QString("count(CASE WHEN %1 = ? THEN 1 END)").arg(column);
        statement.Values << Value(query.Values[i]) << Value(query.Values[i]);
    }
    const bool journal = dialect == TStoreDialect::Journal;
    QStringList conditions{"programme = ?", "stimuli = ?", "tempo = ?",
                           journal ? "subject_key <> lower(trim(?))" : "subject_key <> lower(btrim(?))"};
    statement.Values << query.Configuration.Programme << query.Configuration.Stimuli
                     << query.Configuration.Tempo.value_or(0) << query.Subject;
    const QString moment = journal ? "?" : "?::timestamptz";
    if (query.From.isValid()) {
        conditions << "recorded_at >= " + moment;
        statement.Values << Moment(StartOf(query.From), dialect);
    }
    if (query.To.isValid()) {
        conditions << "recorded_at < " + moment;
        statement.Values << Moment(StartOf(query.To.addDays(1)), dialect);
    }
    statement.Sql =
        QString("SELECT %1 FROM first_runs WHERE %2").arg(counts.join(", "), conditions.join(" AND "));
    return statement;
}

TGroupCounts ReadGroupCounts(const QSqlQuery& row)
{
    TGroupCounts counts;
    for (std::size_t i = 0; i < AllMeasures.size(); ++i) {
        const int at = int(3 * i);
        counts[i] = {row.value(at + 1).toLongLong(), row.value(at + 2).toLongLong(), row.value(at).toLongLong()};
    }
    return counts;
}
