#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <memory>

#include "BoardFeed.h"

class QSocketNotifier;
class QTimer;
class TLabDatabase;

// The board feed's work, on its thread (TBoardFeed): a connection that listens, the
// socket watched by the thread's event loop, and what comes read at once.
class TFeedWorker : public QObject {
public:
    TFeedWorker(const QString& uri, const TBoardTiming& timing, QObject* receiver, TBoardFeed::TNewsHandler onNews,
                const std::atomic<bool>& cancelled);
    ~TFeedWorker() override;

    void Connect();

private:
    void Readable();
    // Reads the stations the notifications that came name; false when there were none.
    bool ReadNotified();
    void Failed(const QString& problem);
    void Publish(const TBoardNews& news) const;

    const QString FUri;
    const TBoardTiming FTiming;
    // Outlives the feed.
    QObject* const FReceiver;
    const TBoardFeed::TNewsHandler FOnNews;
    const std::atomic<bool>& FCancelled;
    QTimer* const FRetry;
    std::unique_ptr<TLabDatabase> FDatabase;
    // Watches the connection's socket; made with each connection, gone before it closes.
    std::unique_ptr<QSocketNotifier> FSocket;
    std::chrono::milliseconds FPause{0};
};
