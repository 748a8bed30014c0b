#include "WorkerThread.h"

#include <QDeadlineTimer>
#include <QObject>

#include "HandOver.h"

#ifdef Q_OS_WIN
// MinGW-w64's POSIX threads (winpthreads 10, Debian 12) run a thread's key destructors
// at its end in the order the keys were made. GCC's thread-local storage makes its key
// at the first thread_local used, early, and frees a thread's variables with it; the
// key that runs the destructors of thread_local objects comes later, so those destructors
// ran on freed memory. Qt has such objects (QRegularExpression's JIT stack, used by Qt's
// PostgreSQL driver on every connection made): a worker thread that connected crashed
// at its end, inside Windows's thread detach, leaving a lock held on which the program's
// exit then waited for ever. Registering a destructor before anything else makes that key
// first, so thread_local objects go before their memory does. Here, since every thread
// the console runs with Qt objects is a TWorkerThread.
extern "C" int __cxa_thread_atexit(void (*destructor)(void*), void* object, void* dso);
extern "C" void* __dso_handle;

namespace {

int RegisteredFirst = 0;

void NothingToDestroy(void*) {}

__attribute__((constructor(101))) void MakeThreadLocalDestructorsKeyFirst()
{
    __cxa_thread_atexit(&NothingToDestroy, &RegisteredFirst, &__dso_handle);
}

}  // namespace
#endif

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
