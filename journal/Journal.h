#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "Correction.h"
#include "FileIdentity.h"
#include "HistoryRow.h"
#include "JournalRun.h"
#include "JournalSchema.h"

// The results journal: an SQLite database (Qt's QSQLITE driver) that keeps every
// reception, one transaction per run. WAL, synchronous FULL and a busy timeout let
// several consoles on one computer record into it at the same time. Which file is the
// journal is decided only under a lock all consoles take (a lock file beside it): a
// console sets a file aside only while the path still names the file it found damaged,
// and one whose file was set aside by another reopens the journal at its path. Used
// from one thread. Every failure throws TJournalError.
class QSqlDatabase;

class TJournal {
public:
    // wyniki.sqlite in the user's data folder, e.g. ~/.local/share/Velmora.
    static QString DefaultPath();

    explicit TJournal(const QString& path = DefaultPath(),
                      std::span<const TMigration> migrations = JournalMigrations());
    ~TJournal();
    TJournal(const TJournal&) = delete;
    TJournal& operator=(const TJournal&) = delete;

    const QString& Path() const { return FPath; }
    bool IsOpen() const { return !FConnection.isEmpty(); }

    // Creates the folder and the file as needed and brings the schema up to date; does
    // nothing when the journal is open and its path still names the file open. A file
    // that is no SQLite database or fails its integrity check is never written to: it is
    // renamed aside and a new journal is started, and TakeNotice tells where it went.
    void Open();

    // Records the run in one transaction, opening the journal first if it is not open.
    // Sets run.Run, and run.RecordedAt to now when it has no time yet. After a failure
    // the journal is closed, so the next attempt opens it afresh (a file made writable
    // again is written then).
    void Record(TJournalRun& run);

    // Every run, newest first.
    std::vector<THistoryRow> History();
    // The runs asked for, in that order; numbers the journal does not have are left out.
    std::vector<TJournalRun> Load(std::span<const qint64> runs);

    // Changes the subject code of the runs to code (cleaned as every code is), each
    // change appended to the trail with the reason and the operator, in one transaction.
    // A run whose code is already code is left as it is. Throws TJournalError when the
    // code is empty, the reason is missing or a run is not in the journal.
    void CorrectSubject(std::span<const qint64> runs, const QString& code, const QString& reason,
                        const QString& operatorName);
    // Gives the runs the facts' values of fields (Age, Sex, Group; an empty value takes a
    // fact away), each change appended to the trail with the reason and the operator, in
    // one transaction, as CorrectSubject does. Throws TJournalError when the reason is
    // missing, an age is outside YoungestAge-OldestAge or a run is not in the journal.
    void CorrectFacts(std::span<const qint64> runs, const TSubjectFacts& facts,
                      std::span<const TCorrection::TField> fields, const QString& reason,
                      const QString& operatorName);
    // Attaches a note to the run (the last one is the run's note), kept in the trail.
    void AttachNote(qint64 run, const QString& note, const QString& operatorName);
    // The run's trail, oldest first.
    std::vector<TCorrection> Corrections(qint64 run);
    // Gives the runs recorded without a station's name (before names were kept) this one.
    void NameUnnamedRuns(const QString& station);
    // Every subject code in the journal, as recorded and as corrected.
    QStringList Subjects();

    int SchemaVersion();

    // Work of the journal's companions (norm sets, scorings) on its connection, opened
    // first: Read as it is, Write in one writing transaction. A failed statement throws
    // TJournalError with its reason.
    void Read(const std::function<void(const QSqlDatabase&)>& work);
    void Write(const std::function<void(const QSqlDatabase&)>& work);

    // A message for the operator about a damaged file that was set aside, once; empty
    // when there is none.
    QString TakeNotice();

private:
    void OpenLocked(const std::optional<TFileIdentity>& damaged, const QString& damage);
    void MakeFolder() const;
    void OpenOnce();
    void MakeJournalPrivate() const;
    void Insert(TJournalRun& run);
    using TAmendment = std::pair<TCorrection::TField, QString>;
    void Amend(std::span<const TAmendment> amendments, std::span<const qint64> runs, const QString& reason,
               const QString& operatorName);
    void Append(const TCorrection& correction);
    void Close();
    void Configure();
    void CheckIntegrity();
    void Migrate();
    QString SetAside();

    QString FPath;
    std::span<const TMigration> FMigrations;
    QString FConnection;
    // The file the connection has open.
    std::optional<TFileIdentity> FIdentity;
    QString FNotice;
};
