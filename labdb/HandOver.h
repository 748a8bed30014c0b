#pragma once

#include <functional>

class QObject;

// Runs work on the receiver's thread, through its event loop, as a queued call. The call
// is ordered after everything the calling thread did before, through a lock of our own
// that ThreadSanitizer sees: Qt's own event queue, not built with the sanitizer, orders
// it just as well but invisibly, and the sanitizer would then report every call.
void HandOver(QObject* receiver, std::function<void()> work);
