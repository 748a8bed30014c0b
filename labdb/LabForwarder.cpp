/*
 * A front for a worker on its own thread: calls made here are handed over to it as closures that
 * hold the worker's pointer.
 */
#include "LabForwarder.h"

#include "HandOver.h"
#include "LabDatabase.h"

TLabForwarder::TLabForwarder(const QString& journalPath, const TLabSettings& settings, QObject* receiver,
                             TStatusHandler onStatus, const TForwardTiming& timing, TThresholdsHandler onThresholds)
    : FWorker(new TForwardWorker(journalPath, settings, timing, receiver, std::move(onStatus), std::move(onThresholds),
                                 FChangesSent, FThread.Cancelled()))
{
    TLabDatabase::FindDriver();
    FThread.Start(FWorker);
    HandOver(FWorker, [worker = FWorker] { worker->Begin(); });
}

// FThread, declared after FChangesSent, is destroyed before it, so the counter outlives the
// thread.
TLabForwarder::~TLabForwarder() = default;

void TLabForwarder::Nudge()
{
    HandOver(FWorker, [worker = FWorker] { worker->Nudge(); });
}

void TLabForwarder::RetryNow()
{
    HandOver(FWorker, [worker = FWorker] { worker->RetryNow(); });
}

void TLabForwarder::Reconfigure(const TLabSettings& settings)
{
    // Counted before the hand-over; the closure keeps its own copy of the settings.
    ++FChangesSent;
    HandOver(FWorker, [worker = FWorker, settings] { worker->Reconfigure(settings); });
}
