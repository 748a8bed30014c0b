#include "WorkerThread.h"

#include <QDeadlineTimer>
#include <QObject>

#include "HandOver.h"

void TWorkerThread::Start(QObject* worker)
{
    worker->moveToThread(&FThread);
    // Both on the thread itself: when its event loop is about to run, and once it has
    // ended. The worker goes after every call handed to it, and before the owner goes on.
    QObject::connect(
        &FThread, &QThread::started, &FThread, [this] { FRunning.count_down(); }, Qt::DirectConnection);
    QObject::connect(
        &FThread, &QThread::finished, &FThread,
        [worker] {
            FollowHandOvers();
            delete worker;
            FollowHandOvers();
        },
        Qt::DirectConnection);
    FThread.start();
    // The event loop's wake-up is made on the thread: a call handed over before it
    // exists would touch it unordered as far as ThreadSanitizer can tell. The thread is
    // up at once.
    FRunning.wait();
}

void TWorkerThread::Interrupt()
{
    FCancelled = true;
    FThread.requestInterruption();
    HandOverQuit(FThread);
}

bool TWorkerThread::WaitFor(std::chrono::milliseconds limit)
{
    const bool ended = FThread.wait(QDeadlineTimer(limit));
    if (ended)
        FollowHandOvers();
    return ended;
}

TWorkerThread::~TWorkerThread()
{
    Interrupt();
    FThread.wait();
    FollowHandOvers();
}
