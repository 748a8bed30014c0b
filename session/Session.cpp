/*
 * Holds the state of the console's session and announces changes by signals. Each reception is
 * stamped with the current identity, subject, facts and settings, then sent out through Received.
 * Its number and scoring come back later through Recorded and Scored, which copy them into the
 * shown run if it is the same reception. Recorded has to come first, since Scored also matches by
 * number.
 */
#include "Session.h"

#include "SubjectCode.h"
#include "Version.h"

void TSession::SettingsSent(const TTestSettings& settings)
{
    FSentSettings = settings;
    emit SettingsWereSent();
}

void TSession::ApparatusReset()
{
    emit ApparatusWasReset();
}

void TSession::SetIdentity(const TStationIdentity& identity)
{
    FIdentity = identity;
    emit IdentityChanged();
}

void TSession::RunStarted(int checkedProgramme)
{
    // Set before the signal, so a listener to RunAwaitedChanged already reads the new programme.
    FRunProgramme = checkedProgramme;
    SetRunAwaited(true);
}

void TSession::WaitEnded()
{
    SetRunAwaited(false);
}

void TSession::SetRunAwaited(bool awaited)
{
    if (FRunAwaited == awaited)
        return;
    FRunAwaited = awaited;
    emit RunAwaitedChanged(awaited);
}

void TSession::SetSubject(const QString& code)
{
    FSubject = CleanSubjectCode(code);
}

void TSession::SetFacts(const TSubjectFacts& facts)
{
    FFacts = facts;
    FFacts.Group = CleanGroup(facts.Group);
    // An age out of range is dropped and recorded as unknown.
    if (FFacts.Age && !IsValidAge(*FFacts.Age))
        FFacts.Age.reset();
}

void TSession::SetThresholds(const TValidityThresholds& thresholds)
{
    FThresholds = thresholds;
}

TJournalRun TSession::Stamped(TJournalRun run, const QString& port) const
{
    run.RecordedAt = TJournalRun::Now();
    run.Station = FIdentity.Station;
    run.Subject = FSubject;
    run.Facts = FFacts;
    run.Port = port;
    run.Operator = FIdentity.Operator;
    run.Software = QString::fromUtf8(VelmoraVersion.data(), qsizetype(VelmoraVersion.size()));
    run.Settings = FSentSettings;
    // A damaged reception has no results to judge, so its Validity stays empty.
    if (run.Results)
        run.Validity = JudgeValidity(*run.Results, FThresholds);
    return run;
}

void TSession::FrameReceived(const QByteArray& frame, const TTestResults& results, const QString& port)
{
    const TJournalRun run = Stamped(TJournalRun::Received(frame, results), port);
    // Stored before Received goes out, so a listener that calls Recorded during the signal finds
    // this run here and can number it.
    FShownRun = run;
    FTable = TShownTable::OfRun(run);
    emit Received(run);
    emit ShownChanged();
}

void TSession::DamagedReceived(const QByteArray& bytes, const QString& port)
{
    emit Received(Stamped(TJournalRun::DamagedReception(bytes), port));
}

void TSession::LineLost(const QString& port)
{
    emit LineWasLost(port);
}

void TSession::ShowDemonstration(const TShownTable& table)
{
    FTable = table;
    emit ShownChanged();
}

void TSession::Recorded(const TJournalRun& run)
{
    // Only a run still numbered 0 takes a number, so one already given is never overwritten.
    if (FShownRun && !FShownRun->Run && FShownRun->IsSameReception(run))
        FShownRun->Run = run.Run;
    emit RunRecorded(run);
}

void TSession::Scored(const TJournalRun& run)
{
    if (FShownRun && FShownRun->Run == run.Run && FShownRun->IsSameReception(run))
        FShownRun->Scoring = run.Scoring;
    emit RunScored(run);
}
