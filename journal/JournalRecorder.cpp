/*
 * Queues the session's receptions and moves them into the journal from the front, so they are
 * recorded in the order they came. Received leads to Keep, which appends the run and tries the
 * whole queue; a run leaves it only once the journal has taken it. A failure stops the attempt,
 * and the rest waits for the next reception, TryAgain, SaveToFiles or the destructor. Corrections
 * and notes skip the queue and go straight to the journal.
 */
#include "JournalRecorder.h"

#include <QDir>
#include <QTextStream>

#include "FallbackFiles.h"
#include "JournalError.h"
#include "Session.h"

namespace {

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

}  // namespace

TJournalRecorder::TJournalRecorder(TSession& session, const QString& journalPath)
    : FSession(session), FJournal(journalPath)
{
    connect(&session, &TSession::Received, this, &TJournalRecorder::Keep);
}

// Uses neither the session nor signals, unlike RecordPending. If the second of three runs fails,
// the first is recorded and the other two go to files.
TJournalRecorder::~TJournalRecorder()
{
    QString reason;
    try {
        while (!FUnrecorded.empty()) {
            FJournal.Record(FUnrecorded.front());
            FUnrecorded.erase(FUnrecorded.begin());
        }
    } catch (const TJournalError& error) {
        reason = error.Reason();
    }
    if (FUnrecorded.empty())
        return;
    QTextStream out(stderr);
    out << "velmora: " << FUnrecorded.size() << " wyników nie zapisano w dzienniku " << Native(FJournal.Path()) << ": "
        << reason;
    // Caught here because an exception leaving a destructor would end the program.
    try {
        const QStringList files = SaveToFallbackFiles(FUnrecorded);
        out << "; zapisano je w plikach: " << Native(files.join(", "));
    } catch (const TJournalError& error) {
        out << "; nie zapisano ich też w plikach: " << error.Reason();
    }
    out << Qt::endl;
}

void TJournalRecorder::Open()
{
    try {
        FJournal.Open();
        // Runs recorded before stations were named were this station's: its forwarder
        // has sent them under its name.
        FJournal.NameUnnamedRuns(FSession.Identity().Station);
    } catch (const TJournalError& error) {
        // Reported, not thrown, so the session goes on without the journal and later receptions
        // try it again.
        emit Problem(QString("Dziennik wyników %1 jest niedostępny: %2.\n\nWyniki będą pokazywane, ale póki dziennik "
                             "jest niedostępny, trzeba je zapisywać poleceniem „Zapisz wyniki jako…” z menu „Wyniki”")
                         .arg(Native(FJournal.Path()), error.Reason()));
    }
    TellNotice();
}

QString TJournalRecorder::ReadFailure(const QString& reason) const
{
    return QString("Nie można odczytać dziennika wyników %1: %2").arg(Native(FJournal.Path()), reason);
}

void TJournalRecorder::Keep(TJournalRun run)
{
    // Queued before the attempt, so a run the journal refuses is still held here.
    FUnrecorded.push_back(std::move(run));
    RecordUnrecorded();
    emit UnrecordedChanged();
}

void TJournalRecorder::RecordUnrecorded()
{
    if (const QString reason = RecordPending(); !reason.isEmpty())
        emit Problem(QString("Nie udało się zapisać wyniku w dzienniku wyników %1: %2.\n\nWynik pozostaje w oknie: "
                             "zapisz go poleceniem „Zapisz wyniki jako…” z menu „Wyniki”. Niezapisanych wyników: %3; "
                             "konsola spróbuje je zapisać w dzienniku przy następnym wyniku i przy zamknięciu")
                         .arg(Native(FJournal.Path()), reason)
                         .arg(FUnrecorded.size()));
    TellNotice();
}

QString TJournalRecorder::RecordPending()
{
    try {
        while (!FUnrecorded.empty()) {
            TJournalRun& next = FUnrecorded.front();
            FJournal.Record(next);
            FSession.Recorded(next);
            // Moved out because erase destroys the element next refers to. The signal comes after
            // the erase, so a slot that asks for Unrecorded() or WindowRuns() no longer finds this
            // run waiting.
            const TJournalRun recorded = std::move(next);
            FUnrecorded.erase(FUnrecorded.begin());
            emit RunRecorded(recorded);
        }
    } catch (const TJournalError& error) {
        return error.Reason();
    }
    // Reached only with the queue empty, also when nothing was waiting to begin with.
    emit Recorded();
    return QString();
}

QString TJournalRecorder::TryAgain()
{
    // The reason is returned and not sent as Problem, so the caller has to show it; a journal
    // notice still goes out as Problem.
    const QString reason = RecordPending();
    TellNotice();
    emit UnrecordedChanged();
    return reason;
}

QStringList TJournalRecorder::SaveToFiles()
{
    const QStringList files = SaveToFallbackFiles(FUnrecorded);
    // From here on the runs are in the files alone: later attempts at the journal no longer
    // include them.
    FUnrecorded.clear();
    emit UnrecordedChanged();
    return files;
}

void TJournalRecorder::TellNotice()
{
    if (const QString notice = FJournal.TakeNotice(); !notice.isEmpty())
        emit Problem(notice);
}

std::vector<TJournalRun> TJournalRecorder::WindowRuns() const
{
    const std::optional<TJournalRun>& shown = FSession.ShownRun();
    std::vector<TJournalRun> runs;
    bool shownAmongThem = false;
    for (const TJournalRun& run : FUnrecorded) {
        runs.push_back(run);
        shownAmongThem = shownAmongThem || (shown && shown->IsSameReception(run));
    }
    // A shown run with a number was recorded ahead of those still waiting, so it goes first: shown
    // A with B and C queued gives A, B, C. One without a number goes last.
    if (shown && !shownAmongThem)
        runs.insert(shown->Run ? runs.begin() : runs.end(), *shown);
    return runs;
}

void TJournalRecorder::CorrectSubject(std::span<const qint64> runs, const QString& code, const QString& reason)
{
    // If the journal throws, the error passes to the caller and Amended is not sent; CorrectFacts
    // and AttachNote work the same way.
    FJournal.CorrectSubject(runs, code, reason, FSession.Identity().Operator);
    emit Amended();
}

void TJournalRecorder::CorrectFacts(std::span<const qint64> runs, const TSubjectFacts& facts,
                                    std::span<const TCorrection::TField> fields, const QString& reason)
{
    FJournal.CorrectFacts(runs, facts, fields, reason, FSession.Identity().Operator);
    emit Amended();
}

void TJournalRecorder::AttachNote(qint64 run, const QString& note)
{
    // The operator is read from the session at each call, so the note carries whoever is set at
    // that moment.
    FJournal.AttachNote(run, note, FSession.Identity().Operator);
    emit Amended();
}
