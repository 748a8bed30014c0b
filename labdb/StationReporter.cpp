/*
 * Keeps one station state up to date from the session's signals and hands it to the publisher
 * after each change. Most signals go through Change, which sets the activity, its starting time
 * and the session's facts. A reception also sets the result, whose journal number and sten may
 * come later; FResultRun tells whether they belong to the result shown. The result stays in the
 * state through later activities until another replaces it.
 */
#include "StationReporter.h"

#include "Session.h"
#include "StationPublisher.h"

TStationReporter::TStationReporter(TSession& session, const TLabSettings& settings, const TStationTiming& timing)
    : FSession(session), FPublisher(std::make_unique<TStationPublisher>(settings, timing))
{
    // Set before the first Change, at the end of this constructor, publishes the state under this
    // name.
    FState.Station = settings.Station;
    connect(&session, &TSession::SettingsWereSent, this, [this] { Change(TStationActivity::SettingsSent); });
    connect(&session, &TSession::RunAwaitedChanged, this, [this](bool awaited) {
        if (awaited)
            Change(TStationActivity::Running);
    });
    connect(&session, &TSession::Received, this, &TStationReporter::Received);
    connect(&session, &TSession::RunRecorded, this, &TStationReporter::Recorded);
    connect(&session, &TSession::RunScored, this, &TStationReporter::Scored);
    connect(&session, &TSession::ApparatusWasReset, this, [this] { Change(TStationActivity::Ready); });
    connect(&session, &TSession::LineWasLost, this, [this] { Change(TStationActivity::LineLost); });
    // Published without Change, so that Since goes on telling when the activity began, not when
    // the operator changed.
    connect(&session, &TSession::IdentityChanged, this, [this] {
        FState.Operator = FSession.Identity().Operator;
        FPublisher->Publish(FState);
    });
    Change(TStationActivity::Ready);
}

TStationReporter::~TStationReporter()
{
    // Set here and not through Change, which would ask the session again: the subject, the
    // programme and the last result stay as they were.
    FState.Activity = TStationActivity::Closed;
    FState.Since = TStationState::TClock::now();
    FState.ExpectedLength.reset();
    FPublisher->Finish(FState);
}

void TStationReporter::Reconfigure(const TLabSettings& settings)
{
    // Only the name changes: the activity, its Since and the last result go to the new address as
    // they are.
    FState.Station = settings.Station;
    FPublisher->Reconfigure(settings, FState);
}

void TStationReporter::SetHeartbeat(std::chrono::milliseconds interval)
{
    FPublisher->SetHeartbeat(interval);
}

std::optional<int> TStationReporter::Programme() const
{
    if (const std::optional<TTestSettings>& sent = FSession.SentSettings())
        return sent->Programme;
    // A programme of 0 counts as none, so it is not published as a number.
    return FSession.RunProgramme() ? std::optional<int>(FSession.RunProgramme()) : std::nullopt;
}

void TStationReporter::Change(TStationActivity activity)
{
    FState.Activity = activity;
    FState.Since = TStationState::TClock::now();
    FState.Operator = FSession.Identity().Operator;
    FState.Subject = FSession.Subject();
    FState.Programme = activity == TStationActivity::Ready ? std::nullopt : Programme();
    // Cleared each time, so that the length of an earlier run never stays with a new activity. It
    // is set again only for a run whose settings were sent and give a length.
    FState.ExpectedLength.reset();
    const std::optional<TTestSettings>& sent = FSession.SentSettings();
    if (activity == TStationActivity::Running && sent)
        if (const std::optional<int> length = ExpectedRunSeconds(*sent))
            FState.ExpectedLength = std::chrono::seconds(*length);
    FPublisher->Publish(FState);
}

void TStationReporter::Received(const TJournalRun& run)
{
    // A damaged reception leaves the result and FResultRun alone, so the last good result stays in
    // the state.
    if (run.IsDamaged()) {
        Change(TStationActivity::Damaged);
        return;
    }
    FResultRun = run;
    // The journal records a reception before anything presents it, so its number is
    // usually known by now; when it comes later, Recorded brings it.
    const std::optional<TJournalRun>& shown = FSession.ShownRun();
    // 0 stands for a number not known yet, and Recorded fills in only such a result.
    const qint64 number = shown && shown->IsSameReception(run) ? shown->Run : 0;
    const int programme = run.Settings ? run.Settings->Programme : FSession.RunProgramme();
    // Results is dereferenced, so a run that is not damaged must carry it.
    FState.Result = ResultOfRun(*run.Results, programme, number);
    FState.ResultAt = TStationState::TClock::now();
    Change(TStationActivity::Result);
}

void TStationReporter::Recorded(const TJournalRun& run)
{
    // A number once given is kept: with Run at 12, another signal for the same reception ends
    // here.
    if (!FState.Result || FState.Result->Run || !FResultRun || !FResultRun->IsSameReception(run))
        return;
    FState.Result->Run = run.Run;
    FPublisher->Publish(FState);
}

void TStationReporter::Scored(const TJournalRun& run)
{
    // Only the result on the board; scoring an older run again from its window changes
    // nothing there.
    if (!FState.Result || !FResultRun || !FResultRun->IsSameReception(run) || !run.Scoring)
        return;
    const std::optional<int> sten = MainSten(run.Scoring->Scores, FState.Result->Programme);
    // Scoring again to the same sten publishes nothing; a scoring without a main sten clears the
    // one shown.
    if (sten == FState.Result->Sten)
        return;
    FState.Result->Sten = sten;
    FPublisher->Publish(FState);
}
