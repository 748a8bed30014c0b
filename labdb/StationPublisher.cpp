/*
 * Passes each call on to a worker object living on the publisher's thread. Arguments are captured
 * by value, so the caller may change or destroy its own at once.
 */
#include "StationPublisher.h"

#include "HandOver.h"
#include "LabDatabase.h"
#include "PublishWorker.h"

// FThread is declared before FWorker, so its cancelled flag exists when the worker takes a
// reference to it.
TStationPublisher::TStationPublisher(const TLabSettings& settings, const TStationTiming& timing)
    : FTiming(timing), FWorker(new TPublishWorker(settings, timing, FThread.Cancelled()))
{
    TLabDatabase::FindDriver();
    FThread.Start(FWorker);
    HandOver(FWorker, [worker = FWorker] { worker->Begin(); });
}

TStationPublisher::~TStationPublisher() = default;

void TStationPublisher::Publish(const TStationState& state)
{
    HandOver(FWorker, [worker = FWorker, state] { worker->Take(state); });
}

void TStationPublisher::Reconfigure(const TLabSettings& settings, const TStationState& state)
{
    HandOver(FWorker, [worker = FWorker, settings, state] { worker->Reconfigure(settings, state); });
}

void TStationPublisher::SetHeartbeat(std::chrono::milliseconds interval)
{
    HandOver(FWorker, [worker = FWorker, interval] { worker->SetHeartbeat(interval); });
}

void TStationPublisher::Finish(const TStationState& state)
{
    HandOver(FWorker, [worker = FWorker, state] { worker->Finish(state); });
    // The worker's Finish makes its thread quit, which ends this wait early; otherwise Closing
    // bounds it.
    FThread.WaitFor(FTiming.Closing);
}
