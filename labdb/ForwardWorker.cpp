#include "ForwardWorker.h"

#include <QDateTime>
#include <QTimer>
#include <algorithm>

#include "BackgroundPriority.h"
#include "ForwardQueue.h"
#include "HandOver.h"
#include "JournalError.h"
#include "LabAssessment.h"
#include "LabDatabase.h"
#include "LabDbError.h"
#include "LabExamination.h"
#include "LabThresholds.h"
#include "LabValidity.h"
#include "WorkerThread.h"

TForwardWorker::TForwardWorker(const QString& journalPath, const TLabSettings& settings, const TForwardTiming& timing,
                               QObject* receiver, TStatusHandler onStatus, TThresholdsHandler onThresholds,
                               const std::atomic<int>& changesSent, const std::atomic<bool>& cancelled)
    : FJournalPath(journalPath), FTiming(timing), FReceiver(receiver), FOnStatus(std::move(onStatus)),
      FOnThresholds(std::move(onThresholds)), FChangesSent(changesSent), FCancelled(cancelled), FTimer(new QTimer(this)), FSettings(settings)
{
    FTimer->setSingleShot(true);
    FTimer->setTimerType(Qt::PreciseTimer);
    connect(FTimer, &QTimer::timeout, this, &TForwardWorker::Step);
}

TForwardWorker::~TForwardWorker() = default;

void TForwardWorker::Begin()
{
    LowerThisThreadsPriority();
    Apply();
    Step();
}

void TForwardWorker::Nudge()
{
    switch (FState) {
    case TState::Unusable: return;
    case TState::Polling: Step(); return;
    case TState::Pausing:
        // A run recorded meanwhile is counted, and the pause goes on.
        try {
            FPaused.Waiting = FQueue->WaitingCount();
        } catch (const TJournalError&) {
            // The count of the failed step stands.
        }
        FQueue->Close();
        Publish(FPaused);
        return;
    }
}

void TForwardWorker::RetryNow()
{
    if (FState != TState::Unusable)
        Step();
}

void TForwardWorker::Reconfigure(const TLabSettings& settings)
{
    ++FChangesTaken;
    // The last of several settings on their way is the one that counts.
    if (ChangeComing())
        return;
    FSettings = settings;
    Apply();
    Step();
}

void TForwardWorker::Apply()
{
    FDatabase.reset();
    FQueue.reset();
    FAddress.reset();
    FAddressProblem.clear();
    FThresholds.reset();
    FPause = std::chrono::milliseconds::zero();
    if (!FSettings.IsConfigured())
        return;
    try {
        FAddress = TLabAddress::Parse(FSettings.Uri());
        FQueue = std::make_unique<TForwardQueue>(FJournalPath, FAddress->Target());
        FDatabase = std::make_unique<TLabDatabase>(*FAddress, FTiming.Answer);
    } catch (const TLabDbError& error) {
        FAddressProblem = UnusableAddress(error);
    }
}

void TForwardWorker::Step()
{
    FTimer->stop();
    TForwardStatus status;
    status.Configured = FSettings.IsConfigured();
    if (!FAddress) {
        status.Problem = FAddressProblem;
        status.Waiting = status.Configured ? -1 : 0;
        Publish(status);
        FState = TState::Unusable;
        return;
    }

    QString problem;
    try {
        const bool wasOpen = FDatabase->IsOpen();
        try {
            Send(status);
        } catch (const TLabDbError&) {
            // A connection opened in an earlier step may have been closed by the server
            // meanwhile: a step that fails on it is made once more on a new one.
            if (!wasOpen || FDatabase->IsOpen() || TWorkerThread::Interrupted())
                throw;
            Send(status);
        }
    } catch (const TLabDbError& error) {
        problem = error.Reason();
    } catch (const TJournalError& error) {
        problem = error.Reason();
    }
    // Between steps the journal file is let go, so one that is set aside and started
    // anew is followed.
    FQueue->Close();
    if (TWorkerThread::Interrupted())
        return;

    if (problem.isEmpty()) {
        FPause = std::chrono::milliseconds::zero();
        Publish(status);
        FState = TState::Polling;
        FTimer->start(FTiming.Poll);
        return;
    }

    status.Connected = FDatabase->IsOpen();
    status.Unencrypted = FDatabase->Unencrypted();
    FPause = FPause == std::chrono::milliseconds::zero() ? FTiming.FirstRetry
                                                         : std::min(2 * FPause, FTiming.LongestRetry);
    status.Problem = problem;
    // In UTC: only the window's thread reads the time zone.
    status.NextAttempt = QDateTime::currentDateTimeUtc().addMSecs(FPause.count());
    Publish(status);
    FPaused = status;
    FState = TState::Pausing;
    FTimer->start(FPause);
}

void TForwardWorker::Send(TForwardStatus& status)
{
    status.Waiting = FQueue->WaitingCount();
    status.Unencrypted = FDatabase->Unencrypted();
    if (!FDatabase->IsOpen())
        Publish(status);
    FDatabase->Open(FCancelled);
    status.Connected = true;
    status.Unencrypted = FDatabase->Unencrypted();
    // Said before the server is asked to take them: however long it keeps silent, the
    // line never claims they are there.
    if (status.Waiting > 0)
        Publish(status);
    for (;;) {
        const std::vector<TForwardedRun> runs = FQueue->Next(FTiming.Batch);
        if (runs.empty() || TWorkerThread::Interrupted())
            break;
        FDatabase->Store(FSettings.Station, runs);
        FQueue->Acknowledge(runs);
        status.Waiting = std::max<qint64>(0, status.Waiting - qint64(runs.size()));
        // A long backlog is seen going down; "wysłane" waits for the end of the step,
        // once the scorings and norm sets that follow the runs are there too.
        if (status.Waiting > 0)
            Publish(status);
        if (ChangeComing())
            break;
    }
    // Corrections follow the runs they correct, in the order they were made.
    for (;;) {
        const std::vector<TCorrection> corrections = FQueue->NextCorrections(FTiming.Batch);
        if (corrections.empty() || TWorkerThread::Interrupted() || ChangeComing())
            break;
        FDatabase->StoreCorrections(FSettings.Station, corrections);
        FQueue->AcknowledgeCorrections(corrections);
    }
    SendAssessment();
    SendConclusions();
    // Last: a role not yet granted what they need leaves everything before them working.
    SendValidity();
    ReadThresholds();
    status.Waiting = FQueue->WaitingCount();
}

// Norm sets before the scorings made with them; then the laboratory's sets this station
// lacks, which it scores with, and keeps for when the laboratory is away.
void TForwardWorker::SendAssessment()
{
    if (!FQueue->HasAssessment())
        return;
    TLabAssessment laboratory(*FDatabase);
    const auto stopping = [this] { return TWorkerThread::Interrupted() || ChangeComing(); };
    while (!stopping()) {
        const std::vector<TStoredNormSet> sets = FQueue->NextNormSets(FTiming.Batch);
        if (sets.empty())
            break;
        FQueue->AcknowledgeNormSets(sets, laboratory.StoreSets(sets));
    }
    while (!stopping()) {
        const std::vector<TForwardedScoring> scorings = FQueue->NextScorings(FTiming.Batch);
        if (scorings.empty())
            break;
        laboratory.StoreScorings(FSettings.Station, scorings);
        FQueue->AcknowledgeScorings(scorings);
    }
    if (stopping())
        return;
    const std::vector<TNormSetKey> known = FQueue->KnownNormSets();
    std::vector<TNormSetKey> missing;
    for (const TNormSetKey& key : laboratory.SetKeys()) {
        const bool there = std::any_of(known.begin(), known.end(), [&](const TNormSetKey& have) {
            return have.Name == key.Name && have.Version == key.Version;
        });
        if (!there)
            missing.push_back(key);
    }
    if (!missing.empty())
        FQueue->AddNormSetCopies(laboratory.Sets(missing));
}

// Last, so that a laboratory whose station roles may not add them yet still takes
// everything else.
void TForwardWorker::SendConclusions()
{
    while (!TWorkerThread::Interrupted() && !ChangeComing()) {
        const std::vector<TConclusion> conclusions = FQueue->NextConclusions(FTiming.Batch);
        if (conclusions.empty())
            break;
        StoreConclusions(*FDatabase, FSettings.Station, conclusions);
        FQueue->AcknowledgeConclusions(conclusions);
    }
}

// Each run's validity follows the run; those of runs forwarded before runs were judged
// come from the journal that judged them when it was brought up to date.
void TForwardWorker::SendValidity()
{
    while (!TWorkerThread::Interrupted() && !ChangeComing()) {
        const std::vector<TForwardedValidity> judged = FQueue->NextValidity(FTiming.Batch);
        if (judged.empty())
            break;
        StoreValidity(*FDatabase, FSettings.Station, judged);
        FQueue->AcknowledgeValidity(judged);
    }
}

// The thresholds the station's next runs are judged with; the window keeps them for when
// the laboratory is away.
void TForwardWorker::ReadThresholds()
{
    if (!FOnThresholds || TWorkerThread::Interrupted() || ChangeComing())
        return;
    const TValidityThresholds found = ReadLabThresholds(*FDatabase);
    if (FThresholds == found)
        return;
    FThresholds = found;
    HandOver(FReceiver, [handler = FOnThresholds, target = FAddress->Target(), found] { handler(target, found); });
}

void TForwardWorker::Publish(const TForwardStatus& status) const
{
    HandOver(FReceiver, [handler = FOnStatus, status] { handler(status); });
}
