/*
 * Keeps one named Qt connection to the laboratory's PostgreSQL server and stores and reads runs,
 * corrections and history over it. Open probes the server, connects, sets the session's limits and
 * migrates the schema. Statements run under a TAnswerDeadline from Watch, which ends waits on
 * silence, cancellation or withdrawal; a TSqlFailure ends in Fail, which picks the reason, closes
 * the connection and throws TLabDbError. FConnection holds the connection's name and doubles as
 * the open flag, so a closed object can be opened again. Writes share one transaction and skip
 * rows stored before, so a station can send the same batch twice.
 */
#include "LabDatabase.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <libpq-fe.h>
#include <optional>

#include "AnswerDeadline.h"
#include "LabAssessment.h"
#include "LabDbError.h"
#include "LabHistoryQuery.h"
#include "LabReasons.h"
#include "LabSchema.h"
#include "LabValidity.h"
#include "LibpqConnection.h"
#include "RunRows.h"
#include "ServerProbe.h"
#include "SqlStatements.h"

namespace {

// Bounds the probe that Connect makes before the driver's own open, which takes no cancel flag.
constexpr int ProbeTimeoutMs = 5000;
// The server's own statement_timeout ends a statement that takes too long with a reason
// of its own; only a server that gives no answer at all is cut off.
constexpr std::chrono::milliseconds SilenceMargin{2000};
// Any key of the laboratory's own choosing: consoles that start together migrate once.
constexpr qint64 MigrationLock = 0x56454C4D4F5241;

// Connection names are shared by the whole process, and adding one that exists replaces it. The
// counter is atomic because databases may be opened on several threads at once.
std::atomic<int> ConnectionCount{0};

// Never shown: the answers of a withdrawn call are thrown away.
const QString Withdrawn = "zapytanie zastąpione nowszym";

// A PostgreSQL array literal: {1,2,NULL}.
QString IntegerArray(const QVariantList& values)
{
    // Null values become the bare word NULL, which PostgreSQL reads as a null element. An empty
    // list gives {}.
    QStringList items;
    for (const QVariant& value : values)
        items << (value.isNull() ? QString("NULL") : QString::number(value.toLongLong()));
    return "{" + items.join(',') + "}";
}

QString IntegerArray(const QList<int>& values)
{
    QVariantList variants;
    for (const int value : values)
        variants << value;
    return IntegerArray(variants);
}

// "TLSv1.3", or empty for a connection in the clear.
QString TlsOf(PGconn* connection)
{
    // A null connection counts as one in the clear, so callers need not check the handle first.
    if (!connection || !PQsslInUse(connection))
        return {};
    // When TLS is in use but the protocol's name is not available, the plain "TLS" keeps the
    // result from being empty, which would mean no encryption.
    const char* const protocol = PQsslAttribute(connection, "protocol");
    return protocol ? QString::fromUtf8(protocol) : QString("TLS");
}

}  // namespace

void TLabDatabase::FindDriver()
{
    // The answer is not needed here: asking is what makes Qt look its drivers up.
    QSqlDatabase::isDriverAvailable("QPSQL");
}

TLabDatabase::TLabDatabase(const TLabAddress& address, std::chrono::milliseconds answerLimit)
    : FAddress(address), FAnswerLimit(answerLimit), FThroughCodesUpTo(ThroughCodesUpTo)
{
}

TLabDatabase::~TLabDatabase()
{
    // Removes the connection from Qt's process-wide list, where it would otherwise outlive this
    // object.
    Close();
}

void TLabDatabase::Open(const std::atomic<bool>& cancelled, TSchemaUse schema)
{
    if (IsOpen())
        return;
    // Set before Watch, which hands this flag to the deadline. The address is kept, not the value,
    // so later calls see a change too.
    FCancelled = &cancelled;
    Connect(cancelled);
    // Started after Connect because the watch needs a connection to cut. It covers the session
    // settings and the migration.
    TAnswerDeadline deadline = Watch();
    try {
        const QSqlDatabase database = Connection();
        // PostgreSQL takes a bare number as milliseconds, the unit of FAnswerLimit: the default
        // gives 20000, or 20 seconds.
        Execute(database, QString("SET statement_timeout = %1").arg(FAnswerLimit.count()));
        Execute(database, "SET client_min_messages = warning");
        // Every statement of the console is short; compiling one (the server does it past
        // a cost that a history page over a million runs reaches) took longer than
        // running it.
        Execute(database, "SET jit = off");
        if (schema == TSchemaUse::Migrate)
            Migrate();
    } catch (const TSqlFailure& failure) {
        // The local database handle is gone by now, destroyed when the exception left the try
        // block, so Fail can remove the connection.
        Fail(failure.Error, deadline);
    } catch (...) {
        // Reached, for one, when Migrate finds a schema newer than this console knows. The
        // half-prepared connection is closed, so that IsOpen does not report it as usable, and the
        // exception goes on unchanged.
        deadline.Stop();
        Close();
        throw;
    }
}

void TLabDatabase::Connect(const std::atomic<bool>& cancelled)
{
    if (!QSqlDatabase::isDriverAvailable("QPSQL"))
        throw TLabDbError("brak sterownika PostgreSQL dla Qt (pakiet libqt6sql6-psql)");
    // An empty host means a local socket, which has no port to probe.
    if (!FAddress.Host.isEmpty())
        ProbeServer(FAddress.Host, FAddress.Port, ProbeTimeoutMs, cancelled);

    // From here IsOpen is true, though nothing is connected yet, so each failure below has to go
    // through Close.
    FConnection = QString("velmora-lab-%1").arg(++ConnectionCount);
    // The reason is carried out of the block below instead of thrown inside it: Qt wants no
    // QSqlDatabase handle left when Close removes the connection.
    QString refused;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase("QPSQL", FConnection);
        database.setHostName(FAddress.Host);
        database.setPort(FAddress.Port);
        database.setDatabaseName(FAddress.Database);
        database.setUserName(FAddress.User);
        database.setConnectOptions(FAddress.ConnectOptions());
        if (!database.open()) {
            refused = ConnectionFailure(database.lastError(), FAddress);
        } else {
            // Set when a connection succeeds and kept after Close, so Tls() and Unencrypted()
            // still describe the last connection made.
            FTls = TlsOf(LibpqConnection(database));
        }
    }
    if (!refused.isEmpty()) {
        Close();
        throw TLabDbError(refused);
    }
}

bool TLabDatabase::Unencrypted() const
{
    // A local socket never leaves the computer.
    if (FAddress.Host.isEmpty())
        return false;
    // Once a connection was made, its real state decides: an empty FTls gives true, "TLSv1.3"
    // gives false. Before that, only sslmode=disable counts as unencrypted, since other modes
    // leave room for TLS.
    return FTls ? FTls->isEmpty() : FAddress.Option("sslmode") == "disable";
}

void TLabDatabase::Migrate()
{
    const QSqlDatabase database = Connection();
    const std::span<const TMigration> migrations = LabMigrations();
    // The first function finds the version the database has, the second records a version reached.
    // Both use the connection on which the migration runs.
    const int found = MigrateSchema(
        database, "BEGIN", migrations,
        [&] {
            // The lock lasts until the transaction ends, so a second console waits here and then
            // reads the version the first one left, instead of repeating its migrations.
            Execute(database, QString("SELECT pg_advisory_xact_lock(%1)").arg(MigrationLock));
            // Only a database that is behind is written to: a station whose user may only
            // read and insert works with an up-to-date schema.
            if (SingleValue(database, "SELECT to_regclass('schema_version') IS NULL").toBool())
                Execute(database, "CREATE TABLE schema_version (version integer NOT NULL)");
            // An empty table, as just created, has no maximum; coalesce makes that version 0, from
            // which the migrations start.
            return SingleValue(database, "SELECT coalesce(max(version), 0) FROM schema_version").toInt();
        },
        [&](int version) {
            // Deleting before inserting keeps a single row, the current version.
            Execute(database, "DELETE FROM schema_version");
            Execute(database, QString("INSERT INTO schema_version (version) VALUES (%1)").arg(version));
        });
    // Relies on the list being non-empty and in ascending order of version. A database at 6 with a
    // latest known version of 5 is refused, because this console cannot tell what version 6
    // changed.
    const int latest = migrations.back().Version;
    if (found > latest)
        throw TLabDbError(QString("baza ma schemat w wersji %1, nowszej niż zna ta konsola (%2): trzeba "
                                  "zaktualizować konsolę")
                              .arg(found)
                              .arg(latest));
}

void TLabDatabase::Close()
{
    // Makes a second Close harmless, as when the destructor follows a Fail that has closed
    // already.
    if (FConnection.isEmpty())
        return;
    // The argument false keeps Qt from opening the connection just to close it. The temporary
    // handle is gone at the end of this statement, before removeDatabase, which warns about
    // handles still in use.
    QSqlDatabase::database(FConnection, false).close();
    QSqlDatabase::removeDatabase(FConnection);
    FConnection.clear();
}

void TLabDatabase::RequireOpen() const
{
    if (!IsOpen())
        throw TLabDbError("brak połączenia z bazą");
}

QSqlDatabase TLabDatabase::Connection() const
{
    // Looks the handle up by name each time instead of keeping one as a member, since a kept
    // handle would still be in use when Close removes the connection. The argument false prevents
    // a silent reopening.
    return QSqlDatabase::database(FConnection, false);
}

TAnswerDeadline TLabDatabase::Watch() const
{
    // With the default limit the wait is 20000 + 2000 = 22000 ms, so the server's own timeout at
    // 20000 ms normally comes first and its error can still arrive.
    return TAnswerDeadline(Connection(), FAnswerLimit + SilenceMargin, *FCancelled, *FWithdrawn);
}

void TLabDatabase::ThrowIfWithdrawn() const
{
    // Throws without closing: no statement is under way here, so the connection is left as it was.
    if (*FWithdrawn)
        throw TLabDbError(Withdrawn);
}

void TLabDatabase::Fail(const QSqlError& error, TAnswerDeadline& deadline)
{
    // The watch ends before its verdict is read and before the connection it watches is closed.
    deadline.Stop();
    QString reason;
    // A statement cut by the watch also comes back as an SQL error, so the watch's verdict goes
    // first. The server's own error, its statement_timeout included, is the reason only when
    // nothing was cut.
    switch (deadline.Cut()) {
    case TAnswerDeadline::TCut::None: reason = StatementFailure(error, FAddress); break;
    case TAnswerDeadline::TCut::Silence: reason = SilentServer(FAddress, deadline.Limit()); break;
    case TAnswerDeadline::TCut::Cancelled: reason = "przerwano oczekiwanie na serwer bazy"; break;
    case TAnswerDeadline::TCut::Withdrawn: reason = Withdrawn; break;
    }
    Close();
    throw TLabDbError(reason);
}

void TLabDatabase::Use(const std::function<void(const QSqlDatabase&)>& work)
{
    RequireOpen();
    ThrowIfWithdrawn();
    // One deadline covers the whole of work, not each statement in it.
    TAnswerDeadline deadline = Watch();
    try {
        // The handle passed is a temporary. By the time the catch runs, it and the queries local
        // to work have been destroyed, so Fail can close the connection. Exceptions other than
        // TSqlFailure pass through and leave it open.
        work(Connection());
    } catch (const TSqlFailure& failure) {
        Fail(failure.Error, deadline);
    }
}

void TLabDatabase::Listen(const QString& channel)
{
    // A channel is an identifier: quoted, so that any name is taken as written.
    Use([&](const QSqlDatabase& database) {
        Execute(database, "LISTEN " + database.driver()->escapeIdentifier(channel, QSqlDriver::TableName));
    });
}

int TLabDatabase::Socket() const
{
    // Gives -1 when closed or when there is no libpq handle, so a caller must check before waiting
    // on the socket.
    PGconn* const connection = IsOpen() ? LibpqConnection(Connection()) : nullptr;
    return connection ? PQsocket(connection) : -1;
}

QStringList TLabDatabase::TakeNotifications()
{
    RequireOpen();
    PGconn* const connection = LibpqConnection(Connection());
    // PQconsumeInput takes in what has already arrived without blocking, and PQnotifies below sees
    // only what was taken in. The status is checked as well, to notice a connection that the read
    // has found closed.
    if (!connection || !PQconsumeInput(connection) || PQstatus(connection) != CONNECTION_OK) {
        Close();
        throw TLabDbError("połączenie z serwerem bazy zostało przerwane");
    }
    QStringList payloads;
    // Several notifications may have come with one wake-up of the socket, so the queue is emptied;
    // an empty result is normal.
    while (PGnotify* const notification = PQnotifies(connection)) {
        payloads << QString::fromUtf8(notification->extra);
        // libpq allocates each notification and leaves it to the caller to free, after the payload
        // has been copied.
        PQfreemem(notification);
    }
    return payloads;
}

int TLabDatabase::SchemaVersion()
{
    int version = 0;
    Use([&](const QSqlDatabase& database) {
        // An empty table gives a null maximum, which becomes 0.
        version = SingleValue(database, "SELECT max(version) FROM schema_version").toInt();
    });
    return version;
}

QString TLabDatabase::ServerVersion()
{
    QString version;
    Use([&](const QSqlDatabase& database) {
        // Servers may add their packaging after the number: "15.4 (Debian 15.4-1)" is cut at the
        // first space to "15.4".
        version = SingleValue(database, "SHOW server_version").toString().section(' ', 0, 0);
    });
    return version;
}

void TLabDatabase::Store(const QString& station, std::span<const TForwardedRun> runs)
{
    RequireOpen();
    TAnswerDeadline deadline = Watch();
    const QStringList& columns = TForwardedRun::Columns();
    // Set when a run's number is taken by a different run. It is thrown after the transaction has
    // been left.
    QString collision;
    std::optional<QSqlError> failed;
    try {
        const QSqlDatabase database = Connection();
        InTransaction(database, "BEGIN", [&] {
            // The two extra placeholders are for station and local_run, ahead of the run's own
            // columns. RETURNING gives a row only for a run really inserted, which is how the loop
            // tells a new run from one the database has.
            QSqlQuery insert = Prepare(database, QString("INSERT INTO runs (station, local_run, %1) VALUES (%2)"
                                                         " ON CONFLICT (station, local_run) DO NOTHING"
                                                         " RETURNING local_run")
                                                     .arg(columns.join(", "), Placeholders(columns.size() + 2)));
            // Inserts all stimuli of a run in one statement by unfolding two arrays side by side:
            // {1,2} and {300,700} become the rows (1,300) and (2,700). The casts give the bare
            // placeholders their types.
            QSqlQuery stimuli = Prepare(database,
                                        "INSERT INTO stimuli (station, local_run, number, time)"
                                        " SELECT ?::text, ?::bigint, n, t FROM unnest(?::integer[], ?::integer[])"
                                        " AS s(n, t)");
            QSqlQuery existing = Prepare(database, "SELECT recorded_at, subject, original_subject, port, status, frame"
                                                   " FROM runs"
                                                   " WHERE station = ? AND local_run = ?");
            for (const TForwardedRun& run : runs) {
                // Values are bound by position, so run.Values must follow the order of
                // TForwardedRun::Columns().
                insert.addBindValue(station);
                insert.addBindValue(run.Run);
                for (const QVariant& value : run.Values)
                    insert.addBindValue(value);
                Execute(insert);
                if (insert.next()) {
                    insert.finish();
                    // A run without stimuli is complete with its row in runs.
                    if (run.Numbers.isEmpty())
                        continue;
                    stimuli.addBindValue(station);
                    stimuli.addBindValue(run.Run);
                    stimuli.addBindValue(IntegerArray(run.Numbers));
                    stimuli.addBindValue(IntegerArray(run.Times));
                    Execute(stimuli);
                    continue;
                }
                insert.finish();
                // Sent before, its acknowledgement lost, or another run under this number.
                existing.addBindValue(station);
                existing.addBindValue(run.Run);
                Execute(existing);
                // A row that cannot be read back counts as different, so the doubt ends in a
                // refusal and not in a run taken as stored.
                bool same = existing.next() && existing.value("recorded_at").toDateTime() ==
                                                   run.Value("recorded_at").toDateTime();
                // The subject may have been corrected since: the code recorded is the same.
                const auto recordedSubject = [](const QVariant& original, const QVariant& subject) {
                    // A corrected run keeps its first code in original_subject. If "A1" was
                    // corrected to "A2" in the database and the station sends "A1" again, both
                    // sides give "A1" and the run is the same.
                    return original.isNull() ? subject.toString() : original.toString();
                };
                same = same && recordedSubject(existing.value("original_subject"), existing.value("subject")) ==
                                   recordedSubject(run.Value("original_subject"), run.Value("subject"));
                for (const QString column : {"port", "status"})
                    same = same && existing.value(column).toString() == run.Value(column).toString();
                same = same && existing.value("frame").toByteArray() == run.Value("frame").toByteArray();
                existing.finish();
                if (!same) {
                    collision = QString("w bazie jest już inne badanie stacji „%1” o numerze %2 (czy dwie stacje "
                                        "mają tę samą nazwę albo dziennik wyników założono od nowa?). Nadaj "
                                        "stacji nową nazwę w oknie „Baza laboratorium…”")
                                    .arg(station)
                                    .arg(run.Run);
                    // Carries no error of its own. It serves to leave the transaction by the way a
                    // failed statement does, so that the runs inserted before the collision are
                    // not kept.
                    throw TSqlFailure{};
                }
            }
        });
    } catch (const TSqlFailure& failure) {
        failed = failure.Error;
    }
    // Checked before failed, which the same throw has also set, but with an empty error. The
    // connection stays open, since no statement went wrong.
    if (!collision.isEmpty())
        throw TLabDbError(collision);
    // Only now that the statements are gone can the connection be closed.
    if (failed)
        Fail(*failed, deadline);
}

void TLabDatabase::StoreCorrections(const QString& station, std::span<const TCorrection> corrections)
{
    Use([&](const QSqlDatabase& database) {
        InTransaction(database, "BEGIN", [&] {
            QSqlQuery insert = Prepare(database, "INSERT INTO corrections (station, local_id, local_run, field, old,"
                                                 " new, reason, at, operator) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"
                                                 " ON CONFLICT (station, local_id) DO NOTHING RETURNING local_id");
            for (const TCorrection& correction : corrections) {
                insert.addBindValue(station);
                insert.addBindValue(correction.Id);
                insert.addBindValue(correction.Run);
                insert.addBindValue(correction.FieldName());
                // An empty old value is stored as NULL.
                insert.addBindValue(correction.Old.isEmpty() ? QVariant() : QVariant(correction.Old));
                insert.addBindValue(correction.New);
                insert.addBindValue(correction.Reason);
                insert.addBindValue(correction.At.toUTC().toString(Qt::ISODate));
                insert.addBindValue(correction.Operator);
                Execute(insert);
                const bool inserted = insert.next();
                insert.finish();
                // A correction stored before must not be applied again. If correction 1 made A
                // into B and correction 2 made B into C, sending 1 again would otherwise turn the
                // current C back into B.
                if (!inserted)
                    continue;
                // Prepared inside the loop because the statement depends on which field the
                // correction changes.
                QSqlQuery update = Prepare(database, CorrectionUpdate(correction.Field, TStoreDialect::Laboratory));
                update.addBindValue(correction.New);
                update.addBindValue(station);
                update.addBindValue(correction.Run);
                Execute(update);
            }
        });
    });
}

QStringList TLabDatabase::Stations()
{
    QStringList stations;
    Use([&](const QSqlDatabase& database) {
        // From one station to the next through the primary key: a few dozen steps where
        // DISTINCT would read every run.
        QSqlQuery query = Execute(database,
                                  "WITH RECURSIVE named(station) AS ("
                                  " SELECT min(station) FROM runs"
                                  " UNION ALL SELECT (SELECT min(station) FROM runs WHERE station > named.station)"
                                  " FROM named WHERE named.station IS NOT NULL)"
                                  " SELECT station FROM named WHERE station IS NOT NULL");
        while (query.next())
            stations << query.value(0).toString();
    });
    return stations;
}

TLabHistory TLabDatabase::History(const TLabHistoryFilter& filter, const TLabHistoryPage& page)
{
    TLabHistory history;
    Use([&](const QSqlDatabase& database) {
        // Runs one of the history's statements, checking first whether the answer is still wanted,
        // so a withdrawn page stops between its queries.
        const auto run = [&](const TLabHistoryQuery& statement) {
            ThrowIfWithdrawn();
            QSqlQuery query = Prepare(database, statement.Sql);
            for (const QVariant& value : statement.Values)
                query.addBindValue(value);
            Execute(query);
            return query;
        };
        // Left unset when no subject is asked for, which keeps "not counted" apart from a count of
        // 0.
        std::optional<qint64> subjectRuns;
        if (!filter.Subject.trimmed().isEmpty()) {
            QSqlQuery counted = run(SubjectRunsQuery(filter));
            counted.next();
            subjectRuns = counted.value(0).toLongLong();
        }
        // The subject's count decides how the runs are searched; the page and the count below
        // share this choice.
        const TSubjectSearch search = SearchFor(filter, subjectRuns.value_or(0), FThroughCodesUpTo);
        QSqlQuery rows = run(HistoryPageQuery(filter, page, search));
        while (rows.next())
            history.Rows.push_back(
                {rows.value(0).toString(), ReadHistoryRow(rows, 1), rows.value(rows.record().count() - 1).toString()});
        // next() returns false both at the end and on an error, so without this check a broken
        // read would pass for a short page.
        if (rows.lastError().isValid())
            throw TSqlFailure{rows.lastError()};
        // One run more than the page tells whether there are further ones: the oldest
        // when reading older runs, the newest when reading newer ones.
        history.Further = qsizetype(history.Rows.size()) > page.Size;
        // With a page size of 50 and 51 rows read, one goes: the first row, the newest, when
        // paging towards newer runs, else the last.
        if (history.Further && page.From == TLabHistoryPage::TFrom::Newer)
            history.Rows.erase(history.Rows.begin());
        else if (history.Further)
            history.Rows.pop_back();
        // The codes count their runs: only a station's share needs counting.
        qint64 matching = 0;
        // The count made for the subject is reused when no station or other fact narrows the
        // search, which saves a second count.
        if (subjectRuns && filter.Station.isEmpty() && filter.Facts.IsEmpty()) {
            matching = *subjectRuns;
        } else {
            QSqlQuery count = run(HistoryCountQuery(filter, CountLimit, search));
            count.next();
            matching = count.value(0).toLongLong();
        }
        // A count of 10001 is reported as 10000 with the capped flag set; exactly 10000 is
        // reported as it is, without the flag.
        history.Matching = std::min(matching, CountLimit);
        history.MatchingCapped = matching > CountLimit;
    });
    return history;
}

void TLabDatabase::Work(const std::function<void(const QSqlDatabase&)>& work)
{
    RequireOpen();
    TAnswerDeadline deadline = Watch();
    // The error is copied out and handled after the catch, when the exception and the statements
    // of work are gone and the connection can be removed.
    std::optional<QSqlError> failed;
    try {
        work(Connection());
    } catch (const TSqlFailure& failure) {
        failed = failure.Error;
    }
    if (failed)
        Fail(*failed, deadline);
}

std::vector<TJournalRun> TLabDatabase::Load(std::span<const TLabRunKey> keys)
{
    std::vector<TJournalRun> loaded;
    Use([&](const QSqlDatabase& database) {
        QSqlQuery query = Prepare(database,
                                  QString("SELECT %1 FROM runs WHERE station = ? AND local_run = ?").arg(RunColumns()));
        for (const TLabRunKey& key : keys) {
            query.addBindValue(key.Station);
            query.addBindValue(key.Run);
            Execute(query);
            // A key that is not found is passed over, so the result may be shorter than keys and
            // must be matched by station and run, not by index. A key given twice is loaded twice.
            if (!query.next())
                continue;
            TJournalRun run = ReadRun(query);
            run.Run = key.Run;
            run.Station = key.Station;
            // Ends this result before the scoring and validity are read on the same connection;
            // the prepared statement stays ready for the next key.
            query.finish();
            run.Scoring = ReadNewestLabScoring(Connection(), key);
            run.Validity = ReadLabValidity(Connection(), key);
            loaded.push_back(std::move(run));
        }
    });
    return loaded;
}
