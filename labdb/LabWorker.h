#pragma once

#include <QObject>
#include <atomic>
#include <functional>

#include "WorkerThread.h"

// A thread for the dialogs' work on the laboratory database (testing an address,
// reading the history), so that a slow or absent server never holds up the window.
// Jobs run one after another; each returns what is to be done with its outcome, which
// runs on the receiver's thread. Every job makes and closes its own connections, since
// Qt SQL's connections belong to the thread that made them.
class TLabWorker {
public:
    using TFollowUp = std::function<void()>;
    // cancelled becomes true when the worker is ending: a wait for a server ends then.
    using TJob = std::function<TFollowUp(const std::atomic<bool>& cancelled)>;

    // The receiver outlives the worker.
    explicit TLabWorker(QObject* receiver);
    // Waits for the job under way; the jobs not begun are dropped.
    ~TLabWorker();
    TLabWorker(const TLabWorker&) = delete;
    TLabWorker& operator=(const TLabWorker&) = delete;

    void Post(TJob job);
    // Begins the end, as the destructor does, without waiting for it.
    void Interrupt() { FThread.Interrupt(); }

private:
    QObject* const FReceiver;
    TWorkerThread FThread;
    // Where the jobs run: on the thread, which deletes it at its end.
    QObject* const FJobs;
};
