#include "PublishWorker.h"

#include <QThread>
#include <QTimer>
#include <algorithm>

#include "BackgroundPriority.h"
#include "HandOver.h"
#include "LabDatabase.h"
#include "LabDbError.h"
#include "StationStore.h"
#include "WorkerThread.h"

TPublishWorker::TPublishWorker(const TLabSettings& settings, const TStationTiming& timing,
                               const std::atomic<bool>& cancelled)
    : FTiming(timing), FCancelled(cancelled), FRetry(new QTimer(this)), FBeat(new QTimer(this)), FSettings(settings)
{
    FRetry->setSingleShot(true);
    connect(FRetry, &QTimer::timeout, this, &TPublishWorker::Step);
    FBeat->setInterval(FTiming.Heartbeat);
    connect(FBeat, &QTimer::timeout, this, [this] {
        FBeatDue = true;
        Step();
    });
}

TPublishWorker::~TPublishWorker() = default;

void TPublishWorker::Begin()
{
    LowerThisThreadsPriority();
    Apply();
    FBeat->start();
}

void TPublishWorker::Apply()
{
    FDatabase.reset();
    FAddress.reset();
    FPause = std::chrono::milliseconds::zero();
    try {
        FAddress = TLabAddress::Parse(FSettings.Uri());
        FDatabase = std::make_unique<TLabDatabase>(*FAddress, FTiming.Answer);
    } catch (const TLabDbError&) {
        // An unusable address: the forwarder's status tells the operator why.
    }
}

void TPublishWorker::Take(const TStationState& state)
{
    FWaiting[state.Station] = state;
    StepSoon();
}

void TPublishWorker::StepSoon()
{
    if (FStepSoon)
        return;
    FStepSoon = true;
    // Behind the hand-overs already queued: the newest of them is the one sent.
    HandOver(this, [this] {
        FStepSoon = false;
        Step();
    });
}

void TPublishWorker::Reconfigure(const TLabSettings& settings, const TStationState& state)
{
    const bool elsewhere = settings.Uri() != FSettings.Uri() || settings.Station != FSettings.Station;
    if (elsewhere && FTaken && FDatabase && FDatabase->IsOpen()) {
        TStationState closed = *FTaken;
        closed.Activity = TStationActivity::Closed;
        closed.Since = TStationState::TClock::now();
        try {
            StoreStationState(*FDatabase, closed);
        } catch (const TLabDbError&) {
            // Said once if it can be: the board tells a silent station apart anyway.
        }
    }
    FSettings = settings;
    FWaiting.clear();
    FTaken.reset();
    Apply();
    Take(state);
}

void TPublishWorker::SetHeartbeat(std::chrono::milliseconds interval)
{
    FBeat->start(interval);
}

void TPublishWorker::Finish(const TStationState& state)
{
    FWaiting.clear();
    FWaiting[state.Station] = state;
    // Only on a connection there is: a new one could keep the console from closing.
    if (FDatabase && FDatabase->IsOpen())
        TrySend();
    QThread::currentThread()->quit();
}

void TPublishWorker::Step()
{
    FRetry->stop();
    if (!FDatabase || TWorkerThread::Interrupted())
        return;
    if (TrySend()) {
        FPause = std::chrono::milliseconds::zero();
        return;
    }
    FPause = FPause == std::chrono::milliseconds::zero() ? FTiming.FirstRetry
                                                         : std::min(2 * FPause, FTiming.LongestRetry);
    FRetry->start(FPause);
}

bool TPublishWorker::TrySend()
{
    try {
        const bool wasOpen = FDatabase->IsOpen();
        try {
            Send();
        } catch (const TLabDbError&) {
            // A connection opened before may have been closed by the server meanwhile
            // (a restart): a step that fails on it is made once more on a new one.
            if (!wasOpen || FDatabase->IsOpen() || TWorkerThread::Interrupted())
                throw;
            Send();
        }
    } catch (const TLabDbError&) {
        // Tried again after a pause; the forwarder's status tells the operator of a
        // database that is away.
        return false;
    }
    return true;
}

void TPublishWorker::Send()
{
    FDatabase->Open(FCancelled);
    while (!FWaiting.empty()) {
        const auto first = FWaiting.begin();
        StoreStationState(*FDatabase, first->second);
        if (first->first == FSettings.Station)
            FTaken = first->second;
        FWaiting.erase(first);
        // A state stored is a heartbeat too.
        FBeatDue = false;
        FBeat->start();
    }
    if (!FBeatDue || !FTaken)
        return;
    // A database that lost the row (a new one, or the row removed) gets the state again.
    if (!StoreHeartbeat(*FDatabase, FTaken->Station))
        StoreStationState(*FDatabase, *FTaken);
    FBeatDue = false;
}
