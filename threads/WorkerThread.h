#pragma once

#include <QThread>
#include <atomic>
#include <chrono>
#include <latch>

class QObject;

// A thread of its own for work that must never hold up the window, as in Qt's own
// examples: a worker QObject moved to a QThread that runs an event loop, given its work
// one call after another through HandOver, and handing its outcome back the same way.
// At the end the thread is interrupted, its event loop quits after the call under way,
// and the worker is deleted on it together with the calls it had not begun.
class TWorkerThread {
public:
    TWorkerThread() = default;
    ~TWorkerThread();
    TWorkerThread(const TWorkerThread&) = delete;
    TWorkerThread& operator=(const TWorkerThread&) = delete;

    // Moves the worker, made on this thread without a parent, to the thread, which owns
    // it from then on, and starts the thread; returns once the thread takes calls.
    void Start(QObject* worker);
    // Begins the end without waiting for it, so that several threads wait for the
    // network at once, not one after another; the destructor waits.
    void Interrupt();
    // Waits at most limit for the thread to end by itself (its worker quit its event
    // loop); true when it has.
    bool WaitFor(std::chrono::milliseconds limit);

    // The interruption as a flag of its own, for the waits that take one and know
    // nothing of threads (a connection to a server): they end soon after it becomes true.
    const std::atomic<bool>& Cancelled() const { return FCancelled; }
    // On the thread: the end has begun, so no further work is started.
    static bool Interrupted() { return QThread::currentThread()->isInterruptionRequested(); }

private:
    QThread FThread;
    std::latch FRunning{1};
    std::atomic<bool> FCancelled{false};
};
