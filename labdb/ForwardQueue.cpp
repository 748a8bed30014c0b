/*
 * Keeps, per target database, the record of which journal rows have been delivered. The Next
 * functions select rows that have no matching row in a forwarded table, and the Acknowledge
 * functions insert those rows; reading marks nothing, so a batch comes back until it is
 * acknowledged. Runs lead: corrections, scorings and validity are offered only once their run is
 * acknowledged, and scorings also wait for their norm set. The public calls open the connection
 * when they need it, and Close drops it. SQL errors leave as TJournalError with the journal's
 * path.
 */
#include "ForwardQueue.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

#include "JournalError.h"
#include "JournalNorms.h"
#include "JournalScorings.h"
#include "JournalRun.h"
#include "SqlStatements.h"
#include "ValidityRows.h"

namespace {

constexpr int BusyTimeoutMs = 5000;

// Qt's connection names are shared by the whole process, so each opening takes a new number;
// atomic because queues may live on different threads.
std::atomic<int> ConnectionCount{0};

[[noreturn]] void Fail(const QString& path, const QSqlError& error)
{
    // The driver's text stands in when the database gave none.
    const QString detail = error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
    throw TJournalError(QString("dziennik wyników %1: %2").arg(QDir::toNativeSeparators(path), detail));
}

// The text of what goes into the SQL as it is, so it must be a fixed column list, not data. The
// single placeholder is the target, which callers bind before anything they append.
QString Pending(const QString& what)
{
    return QString("SELECT %1 FROM runs r WHERE NOT EXISTS"
                   " (SELECT 1 FROM forwarded f WHERE f.target = ? AND f.run = r.run)")
        .arg(what);
}

}  // namespace

TForwardQueue::TForwardQueue(const QString& journalPath, const QString& target)
    : FPath(journalPath), FTarget(target)
{
}

TForwardQueue::~TForwardQueue()
{
    // Qt holds named connections in a list of its own, so without this the connection would
    // outlive the queue.
    Close();
}

// A connection name that is not empty means the journal was opened and checked, so later calls
// return at once. After false or an exception the name is empty again, and the next call starts
// from the beginning.
bool TForwardQueue::Open()
{
    if (!FConnection.isEmpty())
        return true;
    // Opening would create the file, which is the window's to create.
    if (!QFileInfo::exists(FPath))
        return false;
    FConnection = QString("velmora-forward-%1").arg(++ConnectionCount);
    QSqlError failure;
    // Becomes true only when both tables are found: a count of 0 or 1 means a journal not yet
    // brought up to date, which is no error.
    bool ready = false;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", FConnection);
        database.setDatabaseName(FPath);
        // Another connection may hold the file's lock while it writes; SQLite then waits up to
        // this long before it reports the file as busy.
        database.setConnectOptions(QString("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
        if (!database.open()) {
            failure = database.lastError();
        } else {
            QSqlQuery query(database);
            // An acknowledgement lost to a power cut only sends the run once more.
            if (!query.exec("PRAGMA synchronous = NORMAL") ||
                !query.exec("SELECT count(*) FROM sqlite_master WHERE type = 'table'"
                            " AND name IN ('forwarded', 'forwarded_corrections')"))
                failure = query.lastError();
            else
                ready = query.next() && query.value(0).toInt() == 2;
        }
    }
    // The connection is let go only once nothing uses it.
    if (failure.isValid()) {
        // Closed before the throw, so that the failed connection's name does not pass for an open
        // one at the next call.
        Close();
        Fail(FPath, failure);
    }
    if (!ready)
        Close();
    return ready;
}

void TForwardQueue::Close()
{
    if (FConnection.isEmpty())
        return;
    // The false keeps Qt from opening the connection just to close it. The handle is a temporary
    // that is gone by the next statement, as removeDatabase needs: it must find no handle in use.
    QSqlDatabase::database(FConnection, false).close();
    QSqlDatabase::removeDatabase(FConnection);
    FConnection.clear();
}

// Zero also stands for a journal that is absent or not up to date, so it does not prove that
// everything was delivered.
qint64 TForwardQueue::WaitingCount()
{
    if (!Open())
        return 0;
    QSqlQuery query(QSqlDatabase::database(FConnection, false));
    query.prepare(Pending("count(*)"));
    query.addBindValue(FTarget);
    if (!query.exec() || !query.next())
        Fail(FPath, query.lastError());
    return query.value(0).toLongLong();
}

// Works in two passes: the runs' own columns first, then the stimuli of each run through one
// prepared statement. An error in either pass throws, so a caller never gets a run with part of
// its stimuli.
std::vector<TForwardedRun> TForwardQueue::Next(int limit)
{
    std::vector<TForwardedRun> runs;
    if (!Open())
        return runs;
    const QSqlDatabase database = QSqlDatabase::database(FConnection, false);
    QSqlQuery query(database);
    query.setForwardOnly(true);
    query.prepare(Pending("run, " + TForwardedRun::Columns().join(", ")) + " ORDER BY run LIMIT ?");
    query.addBindValue(FTarget);
    query.addBindValue(limit);
    if (!query.exec())
        Fail(FPath, query.lastError());
    while (query.next()) {
        TForwardedRun run;
        run.Run = query.value(0).toLongLong();
        // Column 0 is the run number, so the value of Columns()[0] is in column 1 and the loop
        // runs up to and including the size.
        for (int column = 1; column <= TForwardedRun::Columns().size(); ++column)
            run.Values << query.value(column);
        runs.push_back(std::move(run));
    }
    // next() returns false both at the end and on an error; without this check a list cut short
    // would pass for a whole batch.
    if (query.lastError().isValid())
        Fail(FPath, query.lastError());

    QSqlQuery stimuli(database);
    stimuli.setForwardOnly(true);
    stimuli.prepare("SELECT number, time FROM stimuli WHERE run = ? ORDER BY number");
    for (TForwardedRun& run : runs) {
        stimuli.addBindValue(run.Run);
        if (!stimuli.exec())
            Fail(FPath, stimuli.lastError());
        while (stimuli.next()) {
            run.Numbers << stimuli.value(0).toInt();
            run.Times << stimuli.value(1);
        }
        // Ends this read before the statement is bound to the next run, and leaves no open cursor
        // behind after the last.
        stimuli.finish();
    }
    return runs;
}

// When the journal cannot be opened nothing is recorded, and the runs are offered again later.
void TForwardQueue::Acknowledge(std::span<const TForwardedRun> runs)
{
    if (runs.empty() || !Open())
        return;
    std::vector<qint64> numbers;
    for (const TForwardedRun& run : runs)
        numbers.push_back(run.Run);
    Acknowledge("forwarded", "run", numbers);
}

// Shared by the acknowledgements that store only a number. The caller must have opened the
// connection, and table and column must be fixed names, as they are put into the SQL text.
void TForwardQueue::Acknowledge(const QString& table, const QString& column, const std::vector<qint64>& numbers)
{
    const QSqlDatabase database = QSqlDatabase::database(FConnection, false);
    // Taken once, so all rows of a batch carry the same time.
    const QString at = StoredTime(QDateTime::currentDateTimeUtc());
    try {
        // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here
        // and not halfway through. OR IGNORE skips a row that would break a unique key, so
        // acknowledging twice does not fail the batch.
        InTransaction(database, "BEGIN IMMEDIATE", [&] {
            QSqlQuery query = Prepare(database, QString("INSERT OR IGNORE INTO %1 (target, %2, at) VALUES (?, ?, ?)")
                                                    .arg(table, column));
            for (const qint64 number : numbers) {
                query.addBindValue(FTarget);
                query.addBindValue(number);
                query.addBindValue(at);
                Execute(query);
            }
        });
    } catch (const TSqlFailure& failure) {
        Fail(FPath, failure.Error);
    }
}

// A correction whose run is not acknowledged for this target is held back, so the database is not
// asked to correct a run it lacks.
std::vector<TCorrection> TForwardQueue::NextCorrections(int limit)
{
    std::vector<TCorrection> corrections;
    if (!Open())
        return corrections;
    QSqlQuery query(QSqlDatabase::database(FConnection, false));
    query.setForwardOnly(true);
    query.prepare("SELECT id, run, field, old, new, reason, at, operator FROM corrections c"
                  " WHERE EXISTS (SELECT 1 FROM forwarded f WHERE f.target = ? AND f.run = c.run)"
                  " AND NOT EXISTS (SELECT 1 FROM forwarded_corrections f WHERE f.target = ? AND f.id = c.id)"
                  " ORDER BY id LIMIT ?");
    // The target is bound twice, once for the run's acknowledgement and once for the correction's
    // own.
    query.addBindValue(FTarget);
    query.addBindValue(FTarget);
    query.addBindValue(limit);
    if (!query.exec())
        Fail(FPath, query.lastError());
    // Filled by position: the SELECT list and the fields of TCorrection must change together.
    while (query.next())
        corrections.push_back({query.value(0).toLongLong(), query.value(1).toLongLong(),
                               TCorrection::FieldFromName(query.value(2).toString()), query.value(3).toString(),
                               query.value(4).toString(), query.value(5).toString(), query.value(6).toDateTime(),
                               query.value(7).toString()});
    if (query.lastError().isValid())
        Fail(FPath, query.lastError());
    return corrections;
}

QSqlDatabase TForwardQueue::Database() const
{
    return QSqlDatabase::database(FConnection, false);
}

// True also means that the connection is open, so callers may use Database() straight after it.
// The answer is not kept, because after Close a different file may be at the path.
bool TForwardQueue::HasTable(const QString& name)
{
    if (!Open())
        return false;
    QSqlQuery query(Database());
    query.prepare("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
    query.addBindValue(name);
    if (!query.exec() || !query.next())
        Fail(FPath, query.lastError());
    return query.value(0).toInt() == 1;
}

// This one table stands for all the norm set and scoring tables the functions below use.
bool TForwardQueue::HasAssessment()
{
    return HasTable("forwarded_scorings");
}

std::vector<TStoredNormSet> TForwardQueue::NextNormSets(int limit)
{
    std::vector<TStoredNormSet> sets;
    if (!HasAssessment())
        return sets;
    try {
        // The limit is in the inner query, so it counts sets: with 3, 5 and 8 waiting and a limit
        // of 2, sets 3 and 5 are chosen. A refused set has a row too and is not offered again.
        sets = SelectNormSets(Database(),
                              " WHERE id IN (SELECT id FROM norm_sets n WHERE NOT EXISTS (SELECT 1 FROM"
                              " forwarded_norm_sets f WHERE f.target = ? AND f.norm_set = n.id) ORDER BY id LIMIT ?)",
                              {FTarget, limit});
    } catch (const TSqlFailure& failure) {
        Fail(FPath, failure.Error);
    }
    return sets;
}

// Taken and refused sets both get a row; only the refused column tells them apart, and
// NextScorings reads it.
void TForwardQueue::AcknowledgeNormSets(std::span<const TStoredNormSet> sets, std::span<const TRefusedNormSet> refused)
{
    if (sets.empty() || !Open())
        return;
    const QString at = StoredTime(QDateTime::currentDateTimeUtc());
    try {
        InTransaction(Database(), "BEGIN IMMEDIATE", [&] {
            QSqlQuery query = Prepare(Database(), "INSERT OR IGNORE INTO forwarded_norm_sets (target, norm_set, at,"
                                                  " refused) VALUES (?, ?, ?, ?)");
            for (const TStoredNormSet& set : sets) {
                // A null of string type, stored as SQL NULL, marks a set that was taken. It is
                // replaced only when a refusal has the same name and version.
                QVariant reason(QMetaType::fromType<QString>());
                for (const TRefusedNormSet& refusal : refused)
                    if (refusal.Key.Name == set.Name() && refusal.Key.Version == set.Set.Version)
                        reason = refusal.Reason;
                query.addBindValue(FTarget);
                query.addBindValue(set.Id);
                query.addBindValue(at);
                query.addBindValue(reason);
                Execute(query);
            }
        });
    } catch (const TSqlFailure& failure) {
        Fail(FPath, failure.Error);
    }
}

// A scoring made with a refused set stays behind for as long as the refusal stands; one without a
// norm set needs only its run.
std::vector<TForwardedScoring> TForwardQueue::NextScorings(int limit)
{
    std::vector<TForwardedScoring> scorings;
    if (!HasAssessment())
        return scorings;
    try {
        QSqlQuery query = Prepare(Database(),
                                  "SELECT id, run FROM scorings s"
                                  " WHERE EXISTS (SELECT 1 FROM forwarded f WHERE f.target = ? AND f.run = s.run)"
                                  " AND NOT EXISTS (SELECT 1 FROM forwarded_scorings f WHERE f.target = ?"
                                  " AND f.scoring = s.id)"
                                  " AND (s.norm_set IS NULL OR EXISTS (SELECT 1 FROM forwarded_norm_sets f"
                                  " WHERE f.target = ? AND f.norm_set = s.norm_set AND f.refused IS NULL))"
                                  " ORDER BY id LIMIT ?");
        // One target for each of the three forwarded tables, then the limit.
        query.addBindValue(FTarget);
        query.addBindValue(FTarget);
        query.addBindValue(FTarget);
        query.addBindValue(limit);
        Execute(query);
        std::vector<std::pair<qint64, qint64>> found;
        while (query.next())
            found.emplace_back(query.value(0).toLongLong(), query.value(1).toLongLong());
        // The ids are gathered and this query finished before the reader runs its own statements
        // on the same connection.
        query.finish();
        TScoringReader reader(Database(), TScoringReader::TKey::Scoring);
        // A scoring the reader does not return is left out, so the result can be shorter than the
        // ids found.
        for (const auto& [id, run] : found)
            if (std::optional<TRunScoring> scoring = reader.Read(id))
                scorings.push_back({run, std::move(*scoring)});
    } catch (const TSqlFailure& failure) {
        Fail(FPath, failure.Error);
    }
    return scorings;
}

void TForwardQueue::AcknowledgeScorings(std::span<const TForwardedScoring> scorings)
{
    if (scorings.empty() || !Open())
        return;
    std::vector<qint64> numbers;
    // The scoring's own id, which NextScorings compares, not the number of its run.
    for (const TForwardedScoring& scoring : scorings)
        numbers.push_back(scoring.Scoring.Id);
    Acknowledge("forwarded_scorings", "scoring", numbers);
}

// Not filtered by target or acknowledgement: the station's own sets and the copies both count as
// known.
std::vector<TNormSetKey> TForwardQueue::KnownNormSets()
{
    std::vector<TNormSetKey> keys;
    if (!HasAssessment())
        return keys;
    QSqlQuery query(Database());
    if (!query.exec("SELECT name, version, fingerprint FROM norm_sets"))
        Fail(FPath, query.lastError());
    while (query.next())
        keys.push_back({query.value(0).toString(), query.value(1).toInt(), query.value(2).toString()});
    return keys;
}

// The copy and its row in forwarded_norm_sets are written in one transaction. Without that row
// NextNormSets would offer the set back to the database it came from.
void TForwardQueue::AddNormSetCopies(std::vector<TStoredNormSet> sets)
{
    if (sets.empty() || !HasAssessment())
        return;
    const QString at = StoredTime(QDateTime::currentDateTimeUtc());
    try {
        InTransaction(Database(), "BEGIN IMMEDIATE", [&] {
            // Looked up inside the write transaction, so no other connection can add the same set
            // between this check and the insert.
            QSqlQuery known = Prepare(Database(), "SELECT 1 FROM norm_sets WHERE name = ? AND version = ?");
            QSqlQuery taken = Prepare(Database(), "INSERT INTO forwarded_norm_sets (target, norm_set, at)"
                                                  " VALUES (?, ?, ?)");
            for (TStoredNormSet& set : sets) {
                // Another console may have copied it meanwhile.
                known.addBindValue(set.Name());
                known.addBindValue(set.Set.Version);
                Execute(known);
                const bool there = known.next();
                known.finish();
                if (there)
                    continue;
                InsertNormSet(Database(), set);
                taken.addBindValue(FTarget);
                taken.addBindValue(set.Id);
                taken.addBindValue(at);
                Execute(taken);
            }
        });
    } catch (const TSqlFailure& failure) {
        Fail(FPath, failure.Error);
    }
}

void TForwardQueue::AcknowledgeCorrections(std::span<const TCorrection> corrections)
{
    if (corrections.empty() || !Open())
        return;
    std::vector<qint64> numbers;
    for (const TCorrection& correction : corrections)
        numbers.push_back(correction.Id);
    Acknowledge("forwarded_corrections", "id", numbers);
}

// Unlike corrections, conclusions do not wait for their run to be acknowledged; each carries the
// station of its run beside the number.
std::vector<TConclusion> TForwardQueue::NextConclusions(int limit)
{
    std::vector<TConclusion> conclusions;
    if (!Open())
        return conclusions;
    try {
        if (SingleValue(Database(), "SELECT count(*) FROM sqlite_master WHERE type = 'table'"
                                    " AND name = 'forwarded_conclusions'")
                .toInt() != 1)
            return conclusions;
        QSqlQuery query = Prepare(Database(), "SELECT id, run_station, run, text, at, operator FROM conclusions c"
                                              " WHERE NOT EXISTS (SELECT 1 FROM forwarded_conclusions f"
                                              " WHERE f.target = ? AND f.id = c.id) ORDER BY id LIMIT ?");
        query.addBindValue(FTarget);
        query.addBindValue(limit);
        Execute(query);
        // The empty first field is the station's place, so query column 0, the id, goes into the
        // second field.
        while (query.next())
            conclusions.push_back({QString(), query.value(0).toLongLong(), query.value(1).toString(),
                                   query.value(2).toLongLong(), query.value(3).toString(),
                                   query.value(4).toDateTime(), query.value(5).toString()});
    } catch (const TSqlFailure& failure) {
        Fail(FPath, failure.Error);
    }
    return conclusions;
}

void TForwardQueue::AcknowledgeConclusions(std::span<const TConclusion> conclusions)
{
    if (conclusions.empty() || !Open())
        return;
    std::vector<qint64> numbers;
    for (const TConclusion& conclusion : conclusions)
        numbers.push_back(conclusion.Id);
    Acknowledge("forwarded_conclusions", "id", numbers);
}

// Acknowledged by run, so a run is not offered again while its row in forwarded_validity stands,
// even if its validity changes.
std::vector<TForwardedValidity> TForwardQueue::NextValidity(int limit)
{
    std::vector<TForwardedValidity> judged;
    if (!HasTable("forwarded_validity"))
        return judged;
    try {
        QSqlQuery query = Prepare(Database(), "SELECT v.run, " + ValidityColumns() + " FROM validity v"
                                              " WHERE EXISTS (SELECT 1 FROM forwarded f WHERE f.target = ? AND f.run = v.run)"
                                              " AND NOT EXISTS (SELECT 1 FROM forwarded_validity f WHERE f.target = ?"
                                              " AND f.run = v.run)"
                                              " ORDER BY v.run LIMIT ?");
        query.addBindValue(FTarget);
        query.addBindValue(FTarget);
        query.addBindValue(limit);
        Execute(query);
        // ValidityColumns() follows the run in the SELECT, hence the reading starts at column 1.
        while (query.next())
            judged.push_back({query.value(0).toLongLong(), ReadValidityRow(query, 1)});
    } catch (const TSqlFailure& failure) {
        Fail(FPath, failure.Error);
    }
    return judged;
}

void TForwardQueue::AcknowledgeValidity(std::span<const TForwardedValidity> judged)
{
    if (judged.empty() || !Open())
        return;
    std::vector<qint64> numbers;
    for (const TForwardedValidity& forwarded : judged)
        numbers.push_back(forwarded.Run);
    Acknowledge("forwarded_validity", "run", numbers);
}
