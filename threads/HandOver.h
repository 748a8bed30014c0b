#pragma once

#include <functional>

class QObject;
class QThread;

// The one way a call crosses from one thread to another: runs work on the receiver's
// thread, through its event loop, as a queued call; the receiver's deletion drops it.
//
// ThreadSanitizer: Qt, not built with the sanitizer, orders a queued call inside its
// event queue, where the sanitizer cannot see it, and would take every hand-over for a
// race, and two threads handing over to a third for a race on that thread's queue. So
// every hand-over of the process is made under one lock, which the call takes again
// (FollowHandOvers) before it runs. No suppression is needed for our code.
void HandOver(QObject* receiver, std::function<void()> work);

// Ends the thread's event loop as a hand-over would: quitting wakes the thread, as a call
// does.
void HandOverQuit(QThread& thread);

// Orders what follows after every hand-over made so far, and what came before before the
// next one: for the ends of a worker's life, which no call marks.
void FollowHandOvers();
