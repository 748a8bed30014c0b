/*
 * Keeps runs and the corrections made to them in an SQLite file and starts a new file when that
 * one proves damaged. Operations on the data call Open before their first statement; it returns at
 * once while the path still names the open file, and otherwise takes the lock, connects,
 * configures, checks and migrates. FConnection, empty when closed, and FIdentity are the state
 * they share. SQL failures travel inside as TSqlFailure and leave as TJournalError with a Polish
 * reason. Damage found while opening or recording sets the file aside; the other operations only
 * report it.
 */
#include "Journal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>
#include <atomic>
#include <span>
#include <utility>

#include "AsideName.h"
#include "JournalError.h"
#include "JournalScorings.h"
#include "PrivateFiles.h"
#include "RunRows.h"
#include "RunStatistics.h"
#include "SqlStatements.h"
#include "SubjectCode.h"
#include "ValidityRows.h"

namespace {

// Milliseconds a statement waits for another connection's lock before it fails as busy.
constexpr int BusyTimeoutMs = 5000;
// Long enough for another console to check a damaged file's integrity and start anew.
constexpr int LockTimeoutMs = 3 * BusyTimeoutMs;

// SQLite's primary result codes that the journal tells apart.
constexpr int SqlitePerm = 3, SqliteBusy = 5, SqliteLocked = 6, SqliteReadOnly = 8, SqliteIoErr = 10,
              SqliteCorrupt = 11, SqliteFull = 13, SqliteCantOpen = 14, SqliteNotADb = 26;

// The driver gives the code as text, and it may be an extended code whose low byte is the primary
// one: 266, a failed read, & 0xFF = 10, SqliteIoErr. Text that is no number gives -1, which
// matches none of the constants and so gets the general reason.
int PrimaryCode(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code & 0xFF : -1;
}

// Only these two codes lead to a file being set aside; a full disk, a lock or missing permissions
// leave it where it is and are reported.
bool IsDamage(const QSqlError& error)
{
    const int code = PrimaryCode(error);
    return code == SqliteCorrupt || code == SqliteNotADb;
}

// The cause in words for the operator, followed in brackets by the database's own text, or by the
// driver's when the database gave none.
QString Reason(const QSqlError& error)
{
    QString reason;
    switch (PrimaryCode(error)) {
    case SqliteFull: reason = "dysk jest pełny"; break;
    case SqliteReadOnly: reason = "plik jest tylko do odczytu"; break;
    case SqlitePerm: reason = "brak uprawnień do pliku"; break;
    case SqliteCantOpen: reason = "nie można otworzyć ani utworzyć pliku"; break;
    case SqliteBusy:
    case SqliteLocked: reason = "plik jest zajęty przez inny program"; break;
    case SqliteIoErr: reason = "błąd odczytu lub zapisu na dysku"; break;
    case SqliteCorrupt: reason = "plik jest uszkodzony"; break;
    case SqliteNotADb: reason = "plik nie jest bazą danych SQLite"; break;
    default: reason = "błąd bazy danych"; break;
    }
    const QString detail = error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
    return detail.isEmpty() ? reason : QString("%1 (%2)").arg(reason, detail);
}

// The false keeps Qt from opening a closed connection by itself: opening belongs to OpenOnce,
// which also configures and checks it.
QSqlDatabase Database(const QString& connection)
{
    return QSqlDatabase::database(connection, false);
}

// The journal's statements name its connection; the statements themselves are shared.
QSqlQuery Execute(const QString& connection, const QString& sql)
{
    return ::Execute(Database(connection), sql);
}

QSqlQuery Prepare(const QString& connection, const QString& sql)
{
    return ::Prepare(Database(connection), sql);
}

QVariant SingleValue(const QString& connection, const QString& sql)
{
    return ::SingleValue(Database(connection), sql);
}

// The write lock is taken at BEGIN, so a second console waits there for the busy
// timeout instead of failing halfway.
const QString BeginWriting = "BEGIN IMMEDIATE";

// The value is evaluated even when empty is true, so callers guard it themselves: settings ?
// settings->Stimuli : 0 avoids reading missing settings, and the 0 is then replaced by NULL.
QVariant NullIfEmpty(bool empty, const QVariant& value)
{
    return empty ? QVariant() : value;
}

QString DamageNotice(const QString& path, const QString& reason, const QString& aside)
{
    return QString("Plik dziennika wyników %1 był uszkodzony: %2. Odłożono go jako %3 i założono nowy dziennik")
        .arg(QDir::toNativeSeparators(path), reason, QDir::toNativeSeparators(aside));
}

// Qt's connection names are shared by the whole process, so each opening draws a new number; being
// atomic, it gives no number twice even to journals in different threads.
std::atomic<int> ConnectionCount{0};

}  // namespace

// Qt builds this folder from the application's and organisation's names, so those must be set
// before the first call.
QString TJournal::DefaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath("wyniki.sqlite");
}

// The span does not own the migrations: the array behind it has to outlive the journal.
TJournal::TJournal(const QString& path, std::span<const TMigration> migrations)
    : FPath(path), FMigrations(migrations)
{
}

TJournal::~TJournal()
{
    Close();
}

void TJournal::Open()
{
    // Being open is not enough: after another console renames the file, this connection would go
    // on working in the file set aside, not in the one now at the path.
    if (IsOpen() && FileIdentity(FPath) == FIdentity)
        return;
    Close();
    // With no file known to be damaged, nothing is set aside before the first attempt to open.
    OpenLocked(std::nullopt, QString());
}

// damaged: a file this console found damaged, with why; it goes aside only while the
// path still names it, since another console may have set it aside already and started
// a new journal there.
void TJournal::OpenLocked(const std::optional<TFileIdentity>& damaged, const QString& damage)
{
    // The lock file lies beside the journal, so the folder has to exist before the lock is tried.
    MakeFolder();
    QLockFile lock(FPath + ".blokada");
    // In a folder that cannot be written no console can rename the journal either.
    if (!lock.tryLock(LockTimeoutMs) && lock.error() != QLockFile::PermissionError)
        throw TJournalError("plik jest zajęty przez inny program");
    // The identity is compared here, under the lock, and not by the caller. If another console has
    // already replaced the file, reason and aside stay empty and its new journal is opened as it
    // is.
    QString reason = damaged && FileIdentity(FPath) == damaged ? damage : QString();
    QString aside = reason.isEmpty() ? QString() : SetAside();
    try {
        OpenOnce();
    } catch (const TSqlFailure& failure) {
        // OpenOnce leaves its connection behind when it fails; it has to go before the file is
        // renamed and before another attempt.
        Close();
        // At most one file is set aside in a call. If one already went, or the failure is not
        // damage, the error is reported; otherwise the file goes aside and OpenOnce gets one more
        // attempt.
        if (!IsDamage(failure.Error) || !aside.isEmpty())
            throw TJournalError(Reason(failure.Error));
        reason = Reason(failure.Error);
        aside = SetAside();
        try {
            OpenOnce();
        } catch (const TSqlFailure& again) {
            Close();
            throw TJournalError(Reason(again.Error));
        }
    }
    // Read before the lock is released, so that a console waiting for it cannot replace the file
    // between its opening and this line.
    FIdentity = FileIdentity(FPath);
    // Reached only with a journal open, so the notice's words that a new one was started are true.
    if (!aside.isEmpty())
        FNotice = DamageNotice(FPath, reason, aside);
}

void TJournal::MakeFolder() const
{
    // Asked before the folder or the file is touched, so a missing driver is reported by its
    // package and not as a failure to open.
    if (!QSqlDatabase::isDriverAvailable("QSQLITE"))
        throw TJournalError("brak sterownika SQLite dla Qt (pakiet libqt6sql6-sqlite)");
    const QString folder = QFileInfo(FPath).absolutePath();
    // The user's own data folder is made private; a folder given with another path (a
    // shared one, a test's) is not the journal's to change.
    const bool made = folder == QFileInfo(DefaultPath()).absolutePath() ? MakePrivateFolder(folder)
                                                                        : QDir().mkpath(folder);
    if (!made)
        throw TJournalError(QString("nie można utworzyć folderu %1").arg(QDir::toNativeSeparators(folder)));
}

// One attempt at a usable connection. The integrity check comes before Migrate, so the schema is
// not changed in a file that fails it. On failure FConnection stays set, and the caller must call
// Close.
void TJournal::OpenOnce()
{
    MakeJournalPrivate();

    FConnection = QString("velmora-journal-%1").arg(++ConnectionCount);
    {
        // The handle lives in its own block because Qt wants no QSqlDatabase copy left when Close
        // removes the connection.
        QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", FConnection);
        database.setDatabaseName(FPath);
        if (!database.open())
            throw TSqlFailure{database.lastError()};
    }
    Configure();
    CheckIntegrity();
    Migrate();
}

void TJournal::MakeJournalPrivate() const
{
    // SQLite gives the -wal and -shm files the database's own permissions, so a new
    // journal is made private before SQLite creates it.
    if (!QFileInfo::exists(FPath)) {
        // NewOnly makes the open fail if the file has appeared since the check, so a journal
        // another console has just created is not truncated. To SQLite an empty file is a new,
        // empty database.
        QFile file(FPath);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            file.close();
    }
    MakePrivateFile(FPath);
    // A companion made while the journal was read-only is read-only too, and SQLite
    // would keep the journal read-only through it after the journal is made writable.
    const QFileDevice::Permissions permissions = QFile::permissions(FPath);
    for (const char* suffix : {"-wal", "-shm"})
        if (QFileInfo(FPath + suffix).isFile())
            QFile::setPermissions(FPath + suffix, permissions);
}

// A second call does nothing, as FConnection is empty by then, so error paths and the destructor
// can call it without asking.
void TJournal::Close()
{
    if (FConnection.isEmpty())
        return;
    Database(FConnection).close();
    // Queries on the connection must be destroyed by now, which is why they are locals of the
    // methods that run them.
    QSqlDatabase::removeDatabase(FConnection);
    FConnection.clear();
    FIdentity.reset();
}

void TJournal::Configure()
{
    // Set first, so that the switch to WAL and the statements after it already wait for another
    // console's lock.
    Execute(FConnection, QString("PRAGMA busy_timeout = %1").arg(BusyTimeoutMs));
    // On a file system without shared memory SQLite stays in its rollback journal;
    // recording still works, one console at a time.
    Execute(FConnection, "PRAGMA journal_mode = WAL");
    // Every commit reaches the disk before the result is presented.
    Execute(FConnection, "PRAGMA synchronous = FULL");
    // SQLite keeps this setting per connection and not in the file, so it is repeated at every
    // opening.
    Execute(FConnection, "PRAGMA foreign_keys = ON");
}

void TJournal::CheckIntegrity()
{
    // The answer is the single word ok or a list of the problems found; its first value is enough
    // to tell the two apart.
    const QString verdict = SingleValue(FConnection, "PRAGMA quick_check").toString();
    // A bad verdict is the result of a successful query, not an SQL error. An error with code 11
    // is made for it, so that IsDamage recognises it and OpenLocked treats the file like one
    // SQLite refuses.
    if (verdict != "ok")
        throw TSqlFailure{QSqlError("integrity check failed", verdict, QSqlError::UnknownError,
                                    QString::number(SqliteCorrupt))};
}

void TJournal::Migrate()
{
    MigrateSchema(
        Database(FConnection), BeginWriting, FMigrations,
        [this] { return SingleValue(FConnection, "PRAGMA user_version").toInt(); },
        [this](int version) { Execute(FConnection, QString("PRAGMA user_version = %1").arg(version)); });
}

// Needs the connection closed. A failed rename throws, so no new journal is begun while the
// damaged file still holds the path.
QString TJournal::SetAside()
{
    const QString aside = AsideName(FPath);
    if (!QFile::rename(FPath, aside))
        throw TJournalError(QString("plik %1 jest uszkodzony i nie można go przemianować")
                                .arg(QDir::toNativeSeparators(FPath)));
    // The companions go along, so the set-aside database opens with all it had.
    for (const char* suffix : {"-wal", "-shm"})
        if (QFileInfo::exists(FPath + suffix))
            QFile::rename(FPath + suffix, aside + suffix);
    return aside;
}

void TJournal::Record(TJournalRun& run)
{
    Open();
    // Set once, before any attempt, so a run that has to be inserted again keeps the same time.
    if (!run.RecordedAt.isValid())
        run.RecordedAt = TJournalRun::Now();
    try {
        Insert(run);
        // Another console set the file aside while the run went in: it goes again into
        // the journal at the path, where every history looks.
        if (FileIdentity(FPath) != FIdentity) {
            // Open notices the changed identity and moves to the file at the path; the second
            // Insert then replaces run.Run with the number the run has there.
            Open();
            Insert(run);
        }
    } catch (const TSqlFailure& failure) {
        // Insert may have set a number before a later statement failed, and that number must not
        // be taken for a recorded run.
        run.Run = 0;
        // Copied before Close clears it: OpenLocked needs it to tell whether the path still names
        // the file found damaged.
        const std::optional<TFileIdentity> found = FIdentity;
        Close();
        if (!IsDamage(failure.Error))
            throw TJournalError(Reason(failure.Error));
        // Damage found only now: the file goes aside and the run into a new journal.
        try {
            // OpenLocked turns its own SQL failures into TJournalError, so the catch below serves
            // the Insert. There is no further attempt after it.
            OpenLocked(found, Reason(failure.Error));
            Insert(run);
        } catch (const TSqlFailure& again) {
            run.Run = 0;
            Close();
            throw TJournalError(Reason(again.Error));
        }
    }
}

// Needs an open connection. The run, its stimuli and its validity share one transaction, so a
// failure in any of them keeps the whole run out.
void TJournal::Insert(TJournalRun& run)
{
    InTransaction(Database(FConnection), BeginWriting, [this, &run] {
        const TRunStatistics statistics = run.Statistics();
        const std::optional<TTestResults>& results = run.Results;
        const std::optional<TTestSettings>& settings = run.Settings;

        // Values are bound by position: the calls below must follow the order of the column list,
        // and a new column needs its name, its question mark and its call in the same place.
        QSqlQuery query = Prepare(
            FConnection,
            "INSERT INTO runs (recorded_at, subject, port, programme, tempo, hand, layout, stimuli, status,"
            " total_time, errors, correct, longest, shortest, mean, answered, missed, median, std_dev, frame,"
            " station, operator, software, sent, age, sex, subject_group)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        query.addBindValue(run.StoredTimeText());
        // Qt binds a null string as NULL but an empty one as empty text, so a null subject, port
        // or frame is replaced by an empty one.
        query.addBindValue(run.Subject.isNull() ? QString("") : run.Subject);
        query.addBindValue(run.Port.isNull() ? QString("") : run.Port);
        query.addBindValue(NullIfEmpty(!settings, settings ? settings->Programme : 0));
        query.addBindValue(OptionalValue(run.UsedTempo()));
        query.addBindValue(NullIfEmpty(!settings, settings ? HandName(settings->Hand) : QString()));
        query.addBindValue(NullIfEmpty(!settings, settings ? LayoutName(settings->Layout) : QString()));
        query.addBindValue(NullIfEmpty(!settings, settings ? settings->Stimuli : 0));
        query.addBindValue(run.Status());
        query.addBindValue(NullIfEmpty(!results, results ? results->TotalTime : 0u));
        query.addBindValue(NullIfEmpty(!results, results ? results->ErrorCount : 0u));
        query.addBindValue(NullIfEmpty(!results, results ? results->CorrectCount : 0u));
        // The five figures are not bound together: 0 to 2 go in here as longest, shortest and
        // mean, 3 and 4 after answered and missed as median and std_dev, as the columns stand.
        const QVariantList figures = StoredFigures(run);
        for (int figure = 0; figure < 3; ++figure)
            query.addBindValue(figures[figure]);
        // NULL and not 0 without results, so that such a run is not counted as a test in which
        // nothing was answered.
        query.addBindValue(NullIfEmpty(!results, statistics.Answered));
        query.addBindValue(NullIfEmpty(!results, statistics.Missed));
        query.addBindValue(figures[3]);
        query.addBindValue(figures[4]);
        query.addBindValue(run.Frame.isNull() ? QByteArray("") : run.Frame);
        // An empty station becomes NULL, the mark by which NameUnnamedRuns finds the runs to name.
        query.addBindValue(NullIfEmpty(run.Station.isEmpty(), run.Station));
        query.addBindValue(NullIfEmpty(run.Operator.isEmpty(), run.Operator));
        query.addBindValue(NullIfEmpty(run.Software.isEmpty(), run.Software));
        query.addBindValue(SentBytes(settings));
        // These fill the last three places, so StoredFacts has to give age, sex and group in that
        // order.
        for (const QVariant& fact : StoredFacts(run.Facts))
            query.addBindValue(fact);
        Execute(query);
        // Read before the next INSERT, since SQLite remembers only the connection's last row
        // number; the stimuli and the validity are stored under it.
        run.Run = query.lastInsertId().toLongLong();

        // Leaves the lambda only: the row in runs stays, without stimuli, and a validity the run
        // may carry is not written.
        if (!results)
            return;
        QSqlQuery stimulus = Prepare(FConnection, "INSERT INTO stimuli (run, number, time) VALUES (?, ?, ?)");
        int number = 0;
        // Each pair gets a row, numbered from 1 in the order of Times, so three pairs give 1, 2
        // and 3. The statement is prepared once, and after each execution binding starts again at
        // its first place.
        for (const TTimePair pair : results->Times) {
            stimulus.addBindValue(run.Run);
            stimulus.addBindValue(++number);
            stimulus.addBindValue(OptionalValue(StimulusHundredths(pair)));
            Execute(stimulus);
        }
        if (run.Validity)
            TValidityWriter(Database(FConnection)).Write(run.Run, *run.Validity);
    });
}

std::vector<THistoryRow> TJournal::History()
{
    Open();
    std::vector<THistoryRow> rows;
    try {
        QSqlQuery query =
            Execute(FConnection, QString("SELECT run, %1 FROM runs ORDER BY run DESC").arg(HistoryColumns(TStoreDialect::Journal)));
        while (query.next())
            rows.push_back(ReadHistoryRow(query, 0));
        // next() returns false at the end and after a failed read alike; without this check a list
        // cut short would pass for the whole history.
        if (query.lastError().isValid())
            throw TSqlFailure{query.lastError()};
    } catch (const TSqlFailure& failure) {
        throw TJournalError(Reason(failure.Error));
    }
    return rows;
}

std::vector<TJournalRun> TJournal::Load(std::span<const qint64> runs)
{
    Open();
    std::vector<TJournalRun> loaded;
    try {
        // The statement and both readers are made once and used again for each number asked for.
        QSqlQuery query = Prepare(FConnection, QString("SELECT %1 FROM runs WHERE run = ?").arg(RunColumns()));
        TScoringReader scorings(Database(FConnection), TScoringReader::TKey::NewestOfRun);
        TValidityReader validity(Database(FConnection));
        for (const qint64 number : runs) {
            query.addBindValue(number);
            Execute(query);
            if (!query.next())
                continue;
            TJournalRun run = ReadRun(query);
            run.Run = number;
            // Lets go of the row, so this SELECT is no longer open while the scoring and validity
            // are read.
            query.finish();
            run.Scoring = scorings.Read(number);
            run.Validity = validity.Read(number);
            loaded.push_back(std::move(run));
        }
    } catch (const TSqlFailure& failure) {
        throw TJournalError(Reason(failure.Error));
    }
    return loaded;
}

void TJournal::CorrectSubject(std::span<const qint64> runs, const QString& code, const QString& reason,
                              const QString& operatorName)
{
    // Cleaned before the check, so a code of which cleaning leaves nothing counts as empty. Both
    // checks come before Amend, so refused input does not even open the journal.
    const QString cleaned = CleanSubjectCode(code);
    if (cleaned.isEmpty())
        throw TJournalError("nowy kod badanego nie może być pusty");
    if (reason.trimmed().isEmpty())
        throw TJournalError("podaj powód poprawki");
    const TAmendment amendment{TCorrection::TField::Subject, cleaned};
    Amend(std::span(&amendment, 1), runs, reason.trimmed(), operatorName);
}

void TJournal::CorrectFacts(std::span<const qint64> runs, const TSubjectFacts& facts,
                            std::span<const TCorrection::TField> fields, const QString& reason,
                            const QString& operatorName)
{
    if (reason.trimmed().isEmpty())
        throw TJournalError("podaj powód poprawki");
    // An age that is given is checked even when Age is not among the fields to change.
    if (facts.Age && !IsValidAge(*facts.Age))
        throw TJournalError(QString("wiek musi mieścić się w granicach %1–%2 lat").arg(YoungestAge).arg(OldestAge));
    TSubjectFacts cleaned = facts;
    cleaned.Group = CleanGroup(facts.Group);
    // Only the fields asked for become amendments; other values in facts are ignored, even where
    // they differ from the run's.
    std::vector<TAmendment> amendments;
    for (const TCorrection::TField field : fields)
        amendments.emplace_back(field, FactText(field, cleaned));
    Amend(amendments, runs, reason.trimmed(), operatorName);
}

void TJournal::AttachNote(qint64 run, const QString& note, const QString& operatorName)
{
    // Trimmed before it is measured, so outer spaces do not count towards the limit. A note of
    // spaces alone becomes empty and is accepted.
    const QString text = note.trimmed();
    if (text.size() > NoteMaxLength)
        throw TJournalError(QString("uwaga może mieć najwyżej %1 znaków").arg(NoteMaxLength));
    const TAmendment amendment{TCorrection::TField::Note, text};
    // A note has no reason to give; the empty but not null string stores empty text in the trail
    // instead of NULL.
    Amend(std::span(&amendment, 1), std::span(&run, 1), QString(""), operatorName);
}

// All the runs or none: a run the journal does not have stops the whole correction.
void TJournal::Amend(std::span<const TAmendment> amendments, std::span<const qint64> runs, const QString& reason,
                     const QString& operatorName)
{
    Open();
    try {
        InTransaction(Database(FConnection), BeginWriting, [&] {
            for (const auto& [field, value] : amendments) {
                // A column's name cannot be bound, so it is put into the text, from the field's
                // fixed name and not from anything typed.
                QSqlQuery current =
                    Prepare(FConnection, QString("SELECT %1 FROM runs WHERE run = ?").arg(TCorrection::NameOf(field)));
                for (const qint64 run : runs) {
                    current.addBindValue(run);
                    Execute(current);
                    // This is no SQL failure, so it passes the catch below unchanged and reaches
                    // the caller with the run's number.
                    if (!current.next())
                        throw TJournalError(QString("w dzienniku nie ma badania nr %1").arg(run));
                    // NULL reads as an empty string, so taking away a fact the run does not have
                    // is no change and leaves nothing in the trail.
                    const QString old = current.value(0).toString();
                    current.finish();
                    // A run listed twice is amended once: the second time the SELECT already finds
                    // the new value. The leading 0 stands in for an id that does not exist yet.
                    if (old != value)
                        Append({0, run, field, old, value, reason, QDateTime::currentDateTimeUtc(), operatorName});
                }
            }
        });
    } catch (const TSqlFailure& failure) {
        throw TJournalError(Reason(failure.Error));
    }
}

// Called inside Amend's transaction, so the trail's entry and the changed column are stored
// together or not at all.
void TJournal::Append(const TCorrection& correction)
{
    QSqlQuery insert = Prepare(FConnection, "INSERT INTO corrections (run, field, old, new, reason, at, operator)"
                                            " VALUES (?, ?, ?, ?, ?, ?, ?)");
    insert.addBindValue(correction.Run);
    insert.addBindValue(correction.FieldName());
    insert.addBindValue(NullIfEmpty(correction.Old.isEmpty(), correction.Old));
    insert.addBindValue(correction.New);
    insert.addBindValue(correction.Reason);
    insert.addBindValue(StoredTime(correction.At));
    insert.addBindValue(correction.Operator);
    Execute(insert);
    QSqlQuery update = Prepare(FConnection, CorrectionUpdate(correction.Field, TStoreDialect::Journal));
    update.addBindValue(correction.New);
    update.addBindValue(correction.Run);
    Execute(update);
}

std::vector<TCorrection> TJournal::Corrections(qint64 run)
{
    Open();
    std::vector<TCorrection> trail;
    try {
        // The columns are read below by position, 0 to 6, so the two orders must stay the same. An
        // old value stored as NULL comes back as an empty string.
        QSqlQuery query = Prepare(FConnection, "SELECT id, field, old, new, reason, at, operator FROM corrections"
                                               " WHERE run = ? ORDER BY id");
        query.addBindValue(run);
        Execute(query);
        while (query.next())
            trail.push_back({query.value(0).toLongLong(), run, TCorrection::FieldFromName(query.value(1).toString()),
                             query.value(2).toString(), query.value(3).toString(), query.value(4).toString(),
                             query.value(5).toDateTime(), query.value(6).toString()});
    } catch (const TSqlFailure& failure) {
        throw TJournalError(Reason(failure.Error));
    }
    return trail;
}

void TJournal::NameUnnamedRuns(const QString& station)
{
    if (station.isEmpty())
        return;
    Open();
    try {
        // Asked first, so that a journal with nothing to name is not written to.
        if (SingleValue(FConnection, "SELECT count(*) FROM runs WHERE station IS NULL").toInt() == 0)
            return;
        // A single statement is a transaction of its own in SQLite, so none is begun here. Runs
        // that have a name do not match, so a second call changes nothing.
        QSqlQuery update = Prepare(FConnection, "UPDATE runs SET station = ? WHERE station IS NULL");
        update.addBindValue(station);
        Execute(update);
    } catch (const TSqlFailure& failure) {
        throw TJournalError(Reason(failure.Error));
    }
}

QStringList TJournal::Subjects()
{
    Open();
    QStringList subjects;
    try {
        // UNION drops duplicates, so a code both recorded and given by a correction comes once;
        // the condition keeps out the NULL of runs without an original code. No order is promised.
        QSqlQuery query = Execute(FConnection, "SELECT subject FROM runs UNION SELECT original_subject FROM runs"
                                               " WHERE original_subject IS NOT NULL");
        while (query.next())
            subjects << query.value(0).toString();
    } catch (const TSqlFailure& failure) {
        throw TJournalError(Reason(failure.Error));
    }
    return subjects;
}

// Open has already migrated the file, so this is the version after migration, not the one the file
// came with.
int TJournal::SchemaVersion()
{
    Open();
    try {
        return SingleValue(FConnection, "PRAGMA user_version").toInt();
    } catch (const TSqlFailure& failure) {
        throw TJournalError(Reason(failure.Error));
    }
}

// No transaction surrounds the work, so another console may write between two of its statements.
// The handle must not be kept after the call, because Close removes the connection.
void TJournal::Read(const std::function<void(const QSqlDatabase&)>& work)
{
    Open();
    try {
        work(Database(FConnection));
    } catch (const TSqlFailure& failure) {
        throw TJournalError(Reason(failure.Error));
    }
}

void TJournal::Write(const std::function<void(const QSqlDatabase&)>& work)
{
    Open();
    try {
        // The work must not begin a transaction itself, as SQLite does not nest them. The write
        // lock is held until it ends, so long work keeps other consoles waiting.
        InTransaction(Database(FConnection), BeginWriting, [&] { work(Database(FConnection)); });
    } catch (const TSqlFailure& failure) {
        throw TJournalError(Reason(failure.Error));
    }
}

// Only the latest notice is kept: one not taken before another file goes aside is overwritten.
QString TJournal::TakeNotice()
{
    return std::exchange(FNotice, QString());
}
