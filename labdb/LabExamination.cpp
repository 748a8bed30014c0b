#include "LabExamination.h"

#include <QSqlQuery>
#include <QStringList>
#include <QTimeZone>
#include <algorithm>
#include <tuple>

#include "LabDatabase.h"
#include "SqlStatements.h"
#include "SubjectCode.h"

namespace {

// The first moment of a local day, as the database compares moments.
QString DayStart(const QDate& day)
{
    return StoredTime(day.startOfDay(QTimeZone::systemTimeZone()));
}

}  // namespace

std::vector<TJournalRun> LabExaminationRuns(TLabDatabase& database, const QString& code, const QDate& day)
{
    std::vector<TLabRunKey> keys;
    const QString folded = FoldedSubjectCode(code);
    database.Work([&](const QSqlDatabase& connection) {
        // Found through the index runs_subject_key; the server's lower() follows the
        // database's locale, so the codes are compared again here as the console folds them.
        QSqlQuery query = Prepare(connection, "SELECT station, local_run, subject FROM runs"
                                              " WHERE lower(btrim(subject)) = lower(btrim(?))"
                                              " AND recorded_at >= ?::timestamptz AND recorded_at < ?::timestamptz"
                                              " AND status = 'ok' ORDER BY recorded_at, station, local_run");
        query.addBindValue(CleanSubjectCode(code));
        query.addBindValue(DayStart(day));
        query.addBindValue(DayStart(day.addDays(1)));
        Execute(query);
        while (query.next())
            if (FoldedSubjectCode(query.value(2).toString()) == folded)
                keys.push_back({query.value(0).toString(), query.value(1).toLongLong()});
    });
    return keys.empty() ? std::vector<TJournalRun>{} : database.Load(keys);
}

std::vector<TConclusion> LabConclusions(TLabDatabase& database, std::span<const TLabRunKey> runs)
{
    std::vector<TConclusion> conclusions;
    if (runs.empty())
        return conclusions;
    database.Work([&](const QSqlDatabase& connection) {
        // One statement for all the runs: a sheet is read over the network, an answer
        // at a time.
        QStringList anchors;
        for (std::size_t i = 0; i < runs.size(); ++i)
            anchors << "(run_station = ? AND local_run = ?)";
        QSqlQuery query = Prepare(connection, "SELECT station, local_id, run_station, local_run, text, at, operator"
                                              " FROM conclusions WHERE " +
                                                  anchors.join(" OR "));
        for (const TLabRunKey& run : runs) {
            query.addBindValue(run.Station);
            query.addBindValue(run.Run);
        }
        Execute(query);
        while (query.next())
            conclusions.push_back({query.value(0).toString(), query.value(1).toLongLong(), query.value(2).toString(),
                                   query.value(3).toLongLong(), query.value(4).toString(), query.value(5).toDateTime(),
                                   query.value(6).toString()});
    });
    std::sort(conclusions.begin(), conclusions.end(), [](const TConclusion& a, const TConclusion& b) {
        return std::tie(a.At, a.Station, a.Id) < std::tie(b.At, b.Station, b.Id);
    });
    return conclusions;
}

void StoreConclusions(TLabDatabase& database, const QString& station, std::span<const TConclusion> conclusions)
{
    database.Use([&](const QSqlDatabase& connection) {
        InTransaction(connection, "BEGIN", [&] {
            QSqlQuery insert = Prepare(connection, "INSERT INTO conclusions (station, local_id, run_station, local_run,"
                                                   " text, at, operator) VALUES (?, ?, ?, ?, ?, ?, ?)"
                                                   " ON CONFLICT (station, local_id) DO NOTHING");
            for (const TConclusion& conclusion : conclusions) {
                insert.addBindValue(station);
                insert.addBindValue(conclusion.Id);
                insert.addBindValue(conclusion.RunStation);
                insert.addBindValue(conclusion.Run);
                insert.addBindValue(conclusion.Text);
                insert.addBindValue(conclusion.At.toUTC().toString(Qt::ISODateWithMs));
                insert.addBindValue(conclusion.Operator);
                Execute(insert);
            }
        });
    });
}
