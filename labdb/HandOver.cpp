#include "HandOver.h"

#include <QMetaObject>
#include <QObject>
#include <mutex>

namespace {

std::mutex Posting;

}  // namespace

void HandOver(QObject* receiver, std::function<void()> work)
{
    // Held while the call is made: the receiver cannot begin it before this thread is done.
    const std::lock_guard posting(Posting);
    QMetaObject::invokeMethod(
        receiver,
        [work = std::move(work)] {
            { const std::lock_guard posted(Posting); }
            work();
        },
        Qt::QueuedConnection);
}
