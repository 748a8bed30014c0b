#include "FeedWorker.h"

#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>

#include "HandOver.h"
#include "LabAddress.h"
#include "LabDatabase.h"
#include "LabDbError.h"
#include "StationStore.h"
#include "WorkerThread.h"

TFeedWorker::TFeedWorker(const QString& uri, const TBoardTiming& timing, QObject* receiver,
                         TBoardFeed::TNewsHandler onNews, const std::atomic<bool>& cancelled)
    : FUri(uri), FTiming(timing), FReceiver(receiver), FOnNews(std::move(onNews)), FCancelled(cancelled),
      FRetry(new QTimer(this))
{
    FRetry->setSingleShot(true);
    connect(FRetry, &QTimer::timeout, this, &TFeedWorker::Connect);
}

TFeedWorker::~TFeedWorker()
{
    // The socket's watch goes before the connection that owns the socket.
    FSocket.reset();
}

void TFeedWorker::Connect()
{
    if (TWorkerThread::Interrupted())
        return;
    FSocket.reset();
    try {
        FDatabase = std::make_unique<TLabDatabase>(TLabAddress::Parse(FUri), FTiming.Answer);
        // The board's role may read the states and listen, nothing else: the schema is
        // the stations' to keep.
        FDatabase->Open(FCancelled, TLabDatabase::TSchemaUse::AsItIs);
        // Listening first: a change made while the stations are read is not missed.
        FDatabase->Listen(StationStatesChannel);
        TBoardNews news;
        news.Whole = true;
        const TStationRows read = ReadStationStates(*FDatabase);
        news.Rows = read.Rows;
        news.ServerNow = read.Now;
        Publish(news);
    } catch (const TLabDbError& error) {
        Failed(error.Reason());
        return;
    }
    FPause = std::chrono::milliseconds::zero();
    FSocket = std::make_unique<QSocketNotifier>(FDatabase->Socket(), QSocketNotifier::Read);
    connect(FSocket.get(), &QSocketNotifier::activated, this, &TFeedWorker::Readable);
    // What came while the stations were read is in libpq's queue already.
    Readable();
}

void TFeedWorker::Readable()
{
    // Off while the connection is used: a connection that fails closes its socket.
    FSocket->setEnabled(false);
    try {
        while (ReadNotified() && !TWorkerThread::Interrupted()) {
        }
    } catch (const TLabDbError& error) {
        FSocket.reset();
        FDatabase.reset();
        Failed(error.Reason());
        return;
    }
    FSocket->setEnabled(true);
}

bool TFeedWorker::ReadNotified()
{
    QStringList stations;
    for (const QString& payload : FDatabase->TakeNotifications())
        if (const QString station = NotifiedStation(payload); !station.isEmpty() && !stations.contains(station))
            stations << station;
    if (stations.isEmpty())
        return false;
    TBoardNews news;
    const TStationRows read = ReadStationStates(*FDatabase, stations);
    news.Rows = read.Rows;
    news.ServerNow = read.Now;
    for (const QString& station : stations)
        if (std::none_of(read.Rows.begin(), read.Rows.end(),
                         [&station](const TStationRow& row) { return row.Station == station; }))
            news.Removed << station;
    Publish(news);
    return true;
}

void TFeedWorker::Failed(const QString& problem)
{
    if (TWorkerThread::Interrupted())
        return;
    TBoardNews news;
    news.Problem = problem;
    Publish(news);
    FPause = FPause == std::chrono::milliseconds::zero() ? FTiming.FirstRetry
                                                         : std::min(2 * FPause, FTiming.LongestRetry);
    FRetry->start(FPause);
}

void TFeedWorker::Publish(const TBoardNews& news) const
{
    HandOver(FReceiver, [handler = FOnNews, news] { handler(news); });
}
