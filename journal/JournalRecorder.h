#pragma once

#include <QObject>
#include <span>
#include <vector>

#include "Journal.h"
#include "JournalRun.h"

class TSession;

// Records every reception of the session into the journal, before it is presented. A
// reception the journal cannot take stays here and is tried again with the next one and
// at the end; what the journal still cannot take at the end is written into fallback
// files. What the operator must hear of goes out as Problem, a sentence without its full
// stop; nothing here waits for anyone.
class TJournalRecorder : public QObject {
    Q_OBJECT

public:
    TJournalRecorder(TSession& session, const QString& journalPath);
    // The last chance for receptions the journal could not take during the session; what
    // is left goes into fallback files, named on stderr.
    ~TJournalRecorder() override;

    TJournal& Journal() { return FJournal; }
    // Receptions of this session the journal has not recorded yet, oldest first.
    const std::vector<TJournalRun>& Unrecorded() const { return FUnrecorded; }
    // The run shown with every unrecorded one, in the order they came.
    std::vector<TJournalRun> WindowRuns() const;

    // Opens the journal, so that one that cannot be written is known before a subject
    // is tested.
    void Open();
    // "Nie można odczytać dziennika wyników …: <reason>", for a failed read of it.
    QString ReadFailure(const QString& reason) const;
    // Tries the journal again, opened afresh, with every unrecorded reception; why some
    // are left, empty when none is.
    QString TryAgain();
    // Writes the unrecorded receptions into fallback files and lets them go; the files
    // written. Throws TJournalError, keeping them, when they cannot be written.
    QStringList SaveToFiles();

    // A subject code corrected or a note attached, under the session's operator. Throw
    // TJournalError with the reason.
    void CorrectSubject(std::span<const qint64> runs, const QString& code, const QString& reason);
    // The facts' values of fields given to the runs, as TJournal::CorrectFacts does.
    void CorrectFacts(std::span<const qint64> runs, const TSubjectFacts& facts,
                      std::span<const TCorrection::TField> fields, const QString& reason);
    void AttachNote(qint64 run, const QString& note);

signals:
    void Problem(const QString& text);
    // A run's subject code, facts or note changed: what shows it, and the forwarding,
    // follow.
    void Amended();
    // Runs were recorded: a history shown may list them now.
    void Recorded();
    // One run was recorded and has its number.
    void RunRecorded(const TJournalRun& run);
    void UnrecordedChanged();

private:
    void Keep(TJournalRun run);
    void RecordUnrecorded();
    QString RecordPending();
    void TellNotice();

    TSession& FSession;
    TJournal FJournal;
    std::vector<TJournalRun> FUnrecorded;
};
