/*
 * Starts the worker's thread first and only then hands the worker its connecting, so that the
 * connection is made on that thread.
 */
#include "BoardFeed.h"

#include "FeedWorker.h"
#include "HandOver.h"
#include "LabDatabase.h"

TBoardFeed::TBoardFeed(const QString& uri, QObject* receiver, TNewsHandler onNews, const TBoardTiming& timing)
    : FWorker(new TFeedWorker(uri, timing, receiver, std::move(onNews), FThread.Cancelled()))
{
    TLabDatabase::FindDriver();
    FThread.Start(FWorker);
    HandOver(FWorker, [worker = FWorker] { worker->Connect(); });
}

TBoardFeed::~TBoardFeed() = default;
