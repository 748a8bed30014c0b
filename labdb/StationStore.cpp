/*
 * Writes and reads the laboratory's row for each station: its state, its last result and its
 * heartbeat. Moments are sent as ages in seconds and taken from the server's now(), so a station's
 * clock that is wrong does not shift them; reading returns the server's time with the rows, for
 * the same reason. Storing a state inserts the row or updates it, while a heartbeat only updates
 * and reports whether there was a row, so that the caller can store the state again.
 */
#include "StationStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QVariant>

#include "LabDatabase.h"
#include "SqlStatements.h"
#include "Version.h"

namespace {

using TSeconds = std::chrono::duration<double>;

// Never negative: a moment 2.5 s before now gives 2.5, and one 3 s after it gives 0, so that no
// stored moment lies ahead of the server's time.
QVariant SecondsAgo(TStationState::TClock::time_point moment, TStationState::TClock::time_point now)
{
    return std::max(0.0, TSeconds(now - moment).count());
}

// No value is bound as NULL, while 0 stays a 0.
QVariant Optional(const std::optional<int>& value)
{
    return value ? QVariant(*value) : QVariant();
}

// Qt binds a null string as NULL: an empty code is an empty text.
QVariant Text(const QString& text)
{
    return text.isNull() ? QString("") : text;
}

// The reverse of Text: an empty text becomes NULL.
QVariant NonEmpty(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// A result's columns keep the last result when the new state brings none.
QString KeptUnlessResult(const QString& column)
{
    // s is the row already there and EXCLUDED the one offered. The test is on result_at for every
    // column, so a result is replaced as a whole: a new one without a sten puts NULL over the old
    // sten instead of keeping another run's.
    return QString("%1 = CASE WHEN EXCLUDED.result_at IS NULL THEN s.%1 ELSE EXCLUDED.%1 END").arg(column);
}

}  // namespace

void StoreStationState(TLabDatabase& database, const TStationState& state, TStationState::TClock::time_point now)
{
    QStringList kept;
    // result_at is in the list too; otherwise a state without a result would put NULL over the
    // time of the result that is kept.
    for (const QString column : {"run", "result_programme", "measure", "figure", "sten", "result_at"})
        kept << KeptUnlessResult(column);
    database.Use([&](const QSqlDatabase& connection) {
        QSqlQuery query = Prepare(
            connection,
            "INSERT INTO station_state AS s (station, state, since, operator, subject, programme, expected_end, run,"
            " result_programme, measure, figure, sten, result_at, software, heartbeat_at)"
            " VALUES (?, ?, now() - make_interval(secs => ?), ?, ?, ?,"
            " now() - make_interval(secs => ?) + make_interval(secs => ?), ?, ?, ?, ?, ?,"
            " now() - make_interval(secs => ?), ?, now())"
            " ON CONFLICT (station) DO UPDATE SET state = EXCLUDED.state, since = EXCLUDED.since,"
            " operator = EXCLUDED.operator, subject = EXCLUDED.subject, programme = EXCLUDED.programme,"
            " expected_end = EXCLUDED.expected_end, software = EXCLUDED.software,"
            " heartbeat_at = EXCLUDED.heartbeat_at, " +
                kept.join(", "));
        // Values are bound by position, in the order of the question marks. This one goes in
        // twice, for since and for the start of expected_end: begun 10 s ago with 60 s expected, a
        // run ends 50 s after the server's now().
        const QVariant since = SecondsAgo(state.Since, now);
        query.addBindValue(state.Station);
        query.addBindValue(ActivityCode(state.Activity));
        query.addBindValue(since);
        query.addBindValue(Text(state.Operator));
        query.addBindValue(Text(state.Subject));
        query.addBindValue(Optional(state.Programme));
        query.addBindValue(since);
        // A NULL length makes the whole sum NULL, so expected_end is then empty.
        query.addBindValue(state.ExpectedLength ? QVariant(double(state.ExpectedLength->count())) : QVariant());
        const std::optional<TStationResult>& result = state.Result;
        // A run number of 0 is one not known yet, stored as NULL beside the rest of the result;
        // reading turns the NULL back into 0.
        query.addBindValue(result && result->Run ? QVariant(result->Run) : QVariant());
        query.addBindValue(result ? QVariant(result->Programme) : QVariant());
        query.addBindValue(result ? NonEmpty(result->Measure) : QVariant());
        query.addBindValue(result ? NonEmpty(result->Figure) : QVariant());
        query.addBindValue(result ? Optional(result->Sten) : QVariant());
        query.addBindValue(result ? SecondsAgo(state.ResultAt, now) : QVariant());
        query.addBindValue(QString::fromUtf8(VelmoraVersion.data(), qsizetype(VelmoraVersion.size())));
        Execute(query);
    });
}

bool StoreHeartbeat(TLabDatabase& database, const QString& station)
{
    bool there = false;
    database.Use([&](const QSqlDatabase& connection) {
        QSqlQuery query = Prepare(connection, "UPDATE station_state SET heartbeat_at = now() WHERE station = ?");
        query.addBindValue(station);
        Execute(query);
        // No row affected means that the database does not have this station.
        there = query.numRowsAffected() > 0;
    });
    return there;
}

TStationRows ReadStationStates(TLabDatabase& database, const QStringList& stations)
{
    // Moments as milliseconds since the epoch: a moment with a time zone would have this
    // thread read the computer's zone, which only the window's thread does.
    const auto epoch = [](const QString& column) {
        // Whole milliseconds, rounded down: 1.2345 s after the epoch gives 1234.
        return QString("floor(extract(epoch FROM %1) * 1000)::bigint").arg(column);
    };
    TStationRows read;
    database.Use([&](const QSqlDatabase& connection) {
        // One mark per station, so that names are bound and never become part of the SQL. An empty
        // list leaves out the WHERE and reads all the stations.
        QStringList marks;
        for (qsizetype i = 0; i < stations.size(); ++i)
            marks << "?";
        // The column numbers used below are positions in this SELECT, from 0 for station to 13 for
        // now(); a column added in the middle shifts those after it.
        QSqlQuery query = Prepare(
            connection,
            QString("SELECT station, state, %1, subject, operator, programme, %2, run, result_programme, measure,"
                    " figure, sten, %3, %4 FROM station_states")
                    .arg(epoch("since"), epoch("expected_end"), epoch("heartbeat_at"), epoch("now()")) +
                (stations.isEmpty() ? QString() : " WHERE station IN (" + marks.join(", ") + ")") +
                " ORDER BY station");
        for (const QString& station : stations)
            query.addBindValue(station);
        Execute(query);
        const auto optionalInt = [&query](int column) {
            const QVariant value = query.value(column);
            return value.isNull() ? std::nullopt : std::optional<int>(value.toInt());
        };
        // NULL becomes an invalid QDateTime, not the epoch.
        const auto moment = [&query](int column) {
            const QVariant value = query.value(column);
            return value.isNull() ? QDateTime() : QDateTime::fromMSecsSinceEpoch(value.toLongLong(), Qt::UTC);
        };
        while (query.next()) {
            TStationRow row;
            row.Station = query.value(0).toString();
            row.State = query.value(1).toString();
            row.Since = moment(2);
            row.Subject = query.value(3).toString();
            row.Operator = query.value(4).toString();
            row.Programme = optionalInt(5);
            row.ExpectedEnd = moment(6);
            // The programme tells whether there is a result, since StoreStationState writes it
            // with each one; the run, the measure, the figure and the sten can be NULL in a result
            // too.
            if (!query.value(8).isNull()) {
                TStationResult result;
                result.Run = query.value(7).toLongLong();
                result.Programme = query.value(8).toInt();
                result.Measure = query.value(9).toString();
                result.Figure = query.value(10).toString();
                result.Sten = optionalInt(11);
                row.Result = result;
            }
            row.HeartbeatAt = moment(12);
            // now() is the same throughout a statement, so it does not matter which row sets it.
            read.Now = moment(13);
            read.Rows.push_back(row);
        }
        // Without rows there was no now() to read, so it is asked for by itself and the caller
        // gets the server's time either way.
        if (read.Rows.empty())
            read.Now = QDateTime::fromMSecsSinceEpoch(SingleValue(connection, "SELECT " + epoch("now()")).toLongLong(),
                                                      Qt::UTC);
    });
    return read;
}

// A payload that is not a JSON object, or has no text under "station", gives an empty string
// instead of an error.
QString NotifiedStation(const QString& payload)
{
    return QJsonDocument::fromJson(payload.toUtf8()).object().value("station").toString();
}
