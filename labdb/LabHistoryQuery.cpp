#include "LabHistoryQuery.h"

#include <QStringList>

#include "LabFactsSql.h"
#include "RunRows.h"

namespace {

// A subject part matches a code that contains it, in any case; the codes are kept in
// lower case.
const QString CodeContains = "strpos(c.code, lower(?)) > 0 AND c.runs > 0";

QString Subject(const TLabHistoryFilter& filter)
{
    return filter.Subject.trimmed();
}

QString Where(const QStringList& conditions)
{
    QStringList present;
    for (const QString& condition : conditions)
        if (!condition.isEmpty())
            present << condition;
    return present.isEmpty() ? QString() : " WHERE " + present.join(" AND ");
}

// The history's order, newest first, or oldest first to read the runs before a page;
// its columns named with the prefix given ("k.").
QString Order(TLabHistoryPage::TFrom from, const QString& prefix = QString())
{
    return from == TLabHistoryPage::TFrom::Newer
               ? QString("%1recorded_at, %1station DESC, %1local_run").arg(prefix)
               : QString("%1recorded_at DESC, %1station, %1local_run DESC").arg(prefix);
}

// The runs after or before the page's key: the first comparison alone bounds the
// index's range; the rest only settles runs recorded at the same moment.
QString After(const TLabHistoryPage& page, QVariantList& values)
{
    QString after;
    if (page.From == TLabHistoryPage::TFrom::Older)
        after =
            "recorded_at <= ?::timestamptz AND (recorded_at < ?::timestamptz OR station > ?"
            " OR (station = ? AND local_run < ?))";
    if (page.From == TLabHistoryPage::TFrom::Newer)
        after =
            "recorded_at >= ?::timestamptz AND (recorded_at > ?::timestamptz OR station < ?"
            " OR (station = ? AND local_run > ?))";
    if (!after.isEmpty())
        values << page.Key.Moment << page.Key.Moment << page.Key.Station << page.Key.Station << page.Key.Run;
    return after;
}

QString StationIs(const TLabHistoryFilter& filter, QVariantList& values)
{
    if (filter.Station.isEmpty())
        return QString();
    values << filter.Station;
    return "station = ?";
}

TAgeLookup AgeLookup(const TLabHistoryFilter& filter)
{
    return filter.Station.isEmpty() && Subject(filter).isEmpty() && GroupKey(filter.Facts.Group).empty()
               ? TAgeLookup::Indexed
               : TAgeLookup::Checked;
}

// Only the conditions asked for are written, so that the server plans each filter's
// statement for what it is.
QStringList InOrderConditions(const TLabHistoryFilter& filter, QVariantList& values)
{
    QStringList conditions{StationIs(filter, values)};
    if (!Subject(filter).isEmpty()) {
        conditions << "strpos(lower(subject), lower(?)) > 0";
        values << Subject(filter);
    }
    return conditions + FactsConditions(filter.Facts, AgeLookup(filter), values);
}

}  // namespace

TLabHistoryQuery SubjectRunsQuery(const TLabHistoryFilter& filter)
{
    return {"SELECT coalesce(sum(c.runs), 0) FROM subject_codes c WHERE " + CodeContains, {Subject(filter)}};
}

TSubjectSearch SearchFor(const TLabHistoryFilter& filter, qint64 subjectRuns, qint64 upTo)
{
    return !Subject(filter).isEmpty() && subjectRuns <= upTo ? TSubjectSearch::ThroughCodes : TSubjectSearch::InOrder;
}

TLabHistoryQuery HistoryPageQuery(const TLabHistoryFilter& filter, const TLabHistoryPage& page, TSubjectSearch search)
{
    TLabHistoryQuery query;
    const QString order = Order(page.From);
    QString select;
    if (search == TSubjectSearch::ThroughCodes) {
        // Each code's runs from the index alone, a page of them at most; then the page's
        // runs themselves.
        QStringList conditions{"lower(subject) = c.code", StationIs(filter, query.Values)};
        conditions << FactsConditions(filter.Facts, TAgeLookup::Checked, query.Values)
                   << After(page, query.Values);
        const QString where = Where(conditions);
        query.Values << page.Size + 1 << Subject(filter) << page.Size + 1;
        select = QString(
                     "SELECT station, local_run, %1, recorded_at::text AS moment FROM ("
                     "SELECT k.station, k.local_run FROM subject_codes c, LATERAL ("
                     "SELECT recorded_at, station, local_run FROM runs%2 ORDER BY %3 LIMIT ?) AS k"
                     " WHERE %4 ORDER BY %5 LIMIT ?) AS keys JOIN runs USING (station, local_run) ORDER BY %3")
                     .arg(HistoryColumns(TStoreDialect::Laboratory), where, order, CodeContains, Order(page.From, "k."));
    } else {
        QStringList conditions = InOrderConditions(filter, query.Values);
        conditions << After(page, query.Values);
        query.Values << page.Size + 1;
        select = QString("SELECT station, local_run, %1, recorded_at::text AS moment FROM runs%2 ORDER BY %3 LIMIT ?")
                     .arg(HistoryColumns(TStoreDialect::Laboratory), Where(conditions), order);
    }
    // Read in the other direction, the page comes back newest first all the same.
    query.Sql =
        page.From == TLabHistoryPage::TFrom::Newer
            ? QString("SELECT * FROM (%1) AS page ORDER BY %2").arg(select, Order(TLabHistoryPage::TFrom::Newest))
            : select;
    return query;
}

TLabHistoryQuery HistoryCountQuery(const TLabHistoryFilter& filter, qint64 limit, TSubjectSearch search)
{
    TLabHistoryQuery query;
    if (search == TSubjectSearch::ThroughCodes) {
        QStringList conditions{"lower(subject) = c.code", StationIs(filter, query.Values)};
        const QString where =
            Where(conditions + FactsConditions(filter.Facts, TAgeLookup::Checked, query.Values));
        query.Values << limit + 1 << Subject(filter) << limit + 1;
        query.Sql = QString(
                        "SELECT count(*) FROM (SELECT 1 FROM subject_codes c, LATERAL (SELECT 1 FROM runs%1"
                        " LIMIT ?) AS k WHERE %2 LIMIT ?) AS matching")
                        .arg(where, CodeContains);
        return query;
    }
    const QString where = Where(InOrderConditions(filter, query.Values));
    query.Values << limit + 1;
    query.Sql = QString("SELECT count(*) FROM (SELECT 1 FROM runs%1 LIMIT ?) AS matching").arg(where);
    return query;
}
