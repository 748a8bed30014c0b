#include "LabHistoryQuery.h"

#include <QStringList>

#include "RunRows.h"

namespace {

// pg_trgm looks a LIKE pattern up in its index by the runs of three letters or digits
// in it; a pattern without one would read the whole index, slower than any scan.
bool HasTrigram(const QString& text)
{
    int run = 0;
    for (const QChar character : text) {
        run = character.isLetterOrNumber() ? run + 1 : 0;
        if (run == 3)
            return true;
    }
    return false;
}

QString LiteralPattern(const QString& text)
{
    QString escaped = text;
    escaped.replace('\\', "\\\\").replace('%', "\\%").replace('_', "\\_");
    return '%' + escaped + '%';
}

// Only the conditions asked for are written, so that the server plans each filter's
// statement for what it is.
TLabHistoryQuery Filtered(const TLabHistoryFilter& filter)
{
    TLabHistoryQuery query;
    QStringList conditions;
    if (!filter.Station.isEmpty()) {
        conditions << "station = ?";
        query.Values << filter.Station;
    }
    const QString subject = filter.Subject.trimmed();
    if (!subject.isEmpty()) {
        conditions << (HasTrigram(subject) ? "lower(subject) LIKE lower(?)" : "strpos(lower(subject), lower(?)) > 0");
        query.Values << (HasTrigram(subject) ? LiteralPattern(subject) : subject);
    }
    query.Sql = conditions.join(" AND ");
    return query;
}

QString Where(const QStringList& conditions)
{
    QStringList present;
    for (const QString& condition : conditions)
        if (!condition.isEmpty())
            present << condition;
    return present.isEmpty() ? QString() : " WHERE " + present.join(" AND ");
}

}  // namespace

TLabHistoryQuery HistoryPageQuery(const TLabHistoryFilter& filter, const TLabHistoryPage& page)
{
    TLabHistoryQuery query = Filtered(filter);
    QString after;
    // The first comparison alone bounds the index's range; the rest only settles runs
    // recorded at the same moment.
    if (page.From == TLabHistoryPage::TFrom::Older)
        after = "recorded_at <= ?::timestamptz AND (recorded_at < ?::timestamptz OR station > ?"
                " OR (station = ? AND local_run < ?))";
    if (page.From == TLabHistoryPage::TFrom::Newer)
        after = "recorded_at >= ?::timestamptz AND (recorded_at > ?::timestamptz OR station < ?"
                " OR (station = ? AND local_run > ?))";
    if (!after.isEmpty())
        query.Values << page.Key.Moment << page.Key.Moment << page.Key.Station << page.Key.Station << page.Key.Run;
    const QString order = page.From == TLabHistoryPage::TFrom::Newer ? "recorded_at, station DESC, local_run"
                                                                     : "recorded_at DESC, station, local_run DESC";
    const QString select = QString("SELECT station, local_run, %1, recorded_at::text AS moment FROM runs%2 ORDER BY %3 LIMIT ?")
                               .arg(HistoryColumns(TStoreDialect::Laboratory), Where({query.Sql, after}), order);
    query.Values << page.Size + 1;
    // Read in the other direction, the page comes back newest first all the same.
    query.Sql = page.From == TLabHistoryPage::TFrom::Newer
                    ? QString("SELECT * FROM (%1) AS page ORDER BY recorded_at DESC, station, local_run DESC")
                          .arg(select)
                    : select;
    return query;
}

TLabHistoryQuery HistoryCountQuery(const TLabHistoryFilter& filter, qint64 limit)
{
    TLabHistoryQuery query = Filtered(filter);
    query.Sql = QString("SELECT count(*) FROM (SELECT 1 FROM runs%1 LIMIT ?) AS matching").arg(Where({query.Sql}));
    query.Values << limit + 1;
    return query;
}
