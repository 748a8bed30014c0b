#include "HandOver.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <mutex>

namespace {

std::mutex HandOvers;

}  // namespace

void FollowHandOvers()
{
    const std::lock_guard follow(HandOvers);
}

void HandOver(QObject* receiver, std::function<void()> work)
{
    // Held while the call is made: the receiver cannot begin it before this thread is done.
    const std::lock_guard posting(HandOvers);
    QMetaObject::invokeMethod(
        receiver,
        [work = std::move(work)] {
            FollowHandOvers();
            work();
        },
        Qt::QueuedConnection);
}

void HandOverQuit(QThread& thread)
{
    const std::lock_guard quitting(HandOvers);
    thread.quit();
}
