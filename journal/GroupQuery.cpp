#include "GroupQuery.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QStringList>

#include "JournalRun.h"
#include "SqlStatements.h"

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
    const bool journal = dialect == TStoreDialect::Journal;
    // Each store's cheapest count of the rows where a comparison holds: SQLite sums the
    // comparison's 0 or 1, PostgreSQL filters its count.
    const QString where = journal ? "coalesce(sum(%1), 0)" : "count(*) FILTER (WHERE %1)";
    QStringList counts;
    for (std::size_t i = 0; i < AllMeasures.size(); ++i) {
        const TMeasure measure = AllMeasures[i];
        const QString column = Column(measure);
        counts << QString("count(%1)").arg(column)
               << where.arg(QString("%1 %2 ?").arg(column, LowerIsBetter(measure) ? ">" : "<"))
               << where.arg(column + " = ?");
        statement.Values << Value(query.Values[i]) << Value(query.Values[i]);
    }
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

TGroupCounts CountGroup(const QSqlDatabase& database, const TGroupQuery& query, TStoreDialect dialect)
{
    const TGroupStatement statement = GroupCountsStatement(query, dialect);
    QSqlQuery select = Prepare(database, statement.Sql);
    for (const QVariant& value : statement.Values)
        select.addBindValue(value);
    Execute(select);
    TGroupCounts counts{};
    if (!select.next())
        return counts;
    for (std::size_t i = 0; i < AllMeasures.size(); ++i) {
        const int at = int(3 * i);
        counts[i] = {select.value(at + 1).toLongLong(), select.value(at + 2).toLongLong(),
                     select.value(at).toLongLong()};
    }
    return counts;
}
