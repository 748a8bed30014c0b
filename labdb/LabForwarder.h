#pragma once

#include <QString>
#include <atomic>

#include "ForwardTiming.h"
#include "ForwardWorker.h"
#include "LabSettings.h"
#include "WorkerThread.h"

class QObject;

// Store and forward: on a thread of its own (never the window's, never the reader's),
// with connections of its own, sends every run of the local journal that the
// laboratory database has not acknowledged, oldest first, and marks it acknowledged in
// the journal once the database has it. While the database cannot be reached it tries
// again with a growing pause, and it catches up when the database returns, runs
// recorded while the console was closed included. Its status goes to onStatus on the
// receiver's thread, through the receiver's event loop.
class TLabForwarder {
public:
    using TStatusHandler = TForwardWorker::TStatusHandler;
    using TThresholdsHandler = TForwardWorker::TThresholdsHandler;

    // onThresholds, when given, takes the laboratory's thresholds of whether a run can be
    // trusted each time they are new, on the receiver's thread.
    TLabForwarder(const QString& journalPath, const TLabSettings& settings, QObject* receiver, TStatusHandler onStatus,
                  const TForwardTiming& timing = {}, TThresholdsHandler onThresholds = {});
    // Stops the thread: a wait for the server under way is cut short, a connection
    // being made within libpq's connection timeout; runs not sent stay in the journal.
    ~TLabForwarder();
    TLabForwarder(const TLabForwarder&) = delete;
    TLabForwarder& operator=(const TLabForwarder&) = delete;

    // A run was recorded.
    void Nudge();
    // Tries at once, whatever pause a failure began.
    void RetryNow();
    // Another address or station name, taken at the next step.
    void Reconfigure(const TLabSettings& settings);
    // Begins the end, as the destructor does, without waiting for it.
    void Interrupt() { FThread.Interrupt(); }

private:
    std::atomic<int> FChangesSent{0};
    TWorkerThread FThread;
    // On the thread, which deletes it at its end.
    TForwardWorker* const FWorker;
};
