#pragma once

#include <QString>
#include <functional>

#include "BoardNews.h"
#include "BoardTiming.h"
#include "WorkerThread.h"

class QObject;
class TFeedWorker;

// The board's eyes on the laboratory database, on a thread of its own with a connection
// of its own: reads every station's state, then LISTENs on station_states and reads
// again only the stations a notification names, as soon as it comes; the table is never
// polled. A connection that fails is made again with a growing pause, and the first
// reading on it is whole again. The news goes to onNews on the receiver's thread.
class TBoardFeed {
public:
    using TNewsHandler = std::function<void(const TBoardNews&)>;

    // uri: the database's address, as the settings keep it.
    TBoardFeed(const QString& uri, QObject* receiver, TNewsHandler onNews, const TBoardTiming& timing = {});
    // Stops the thread; a wait for the server under way is cut short.
    ~TBoardFeed();
    TBoardFeed(const TBoardFeed&) = delete;
    TBoardFeed& operator=(const TBoardFeed&) = delete;

private:
    TWorkerThread FThread;
    // On the thread, which deletes it at its end.
    TFeedWorker* const FWorker;
};
