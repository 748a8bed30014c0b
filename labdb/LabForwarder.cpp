#include "LabForwarder.h"

#include <QDateTime>
#include <QObject>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

#include "ForwardQueue.h"
#include "HandOver.h"
#include "JournalError.h"
#include "LabAddress.h"
#include "LabDatabase.h"
#include "LabDbError.h"

using Clock = std::chrono::steady_clock;

namespace {

constexpr int BackgroundNice = 10;

}  // namespace

TLabForwarder::TLabForwarder(const QString& journalPath, const TLabSettings& settings, QObject* receiver,
                             TStatusHandler onStatus, const TForwardTiming& timing)
    : FJournalPath(journalPath), FTiming(timing), FReceiver(receiver), FOnStatus(std::move(onStatus)),
      FSettings(settings)
{
    FThread = std::thread([this] { Run(); });
}

TLabForwarder::~TLabForwarder()
{
    {
        const std::lock_guard lock(FMutex);
        FStopping = true;
    }
    FWake.notify_all();
    FThread.join();
}

void TLabForwarder::Nudge()
{
    {
        const std::lock_guard lock(FMutex);
        FNudged = true;
    }
    FWake.notify_all();
}

void TLabForwarder::RetryNow()
{
    {
        const std::lock_guard lock(FMutex);
        FRetry = true;
    }
    FWake.notify_all();
}

void TLabForwarder::Reconfigure(const TLabSettings& settings)
{
    {
        const std::lock_guard lock(FMutex);
        FSettings = settings;
        FChanged = true;
    }
    FWake.notify_all();
}

TLabForwarder::TWake TLabForwarder::Wait(Clock::time_point deadline)
{
    std::unique_lock lock(FMutex);
    FWake.wait_until(lock, deadline, [this] { return FStopping || FChanged || FRetry || FNudged; });
    if (FStopping)
        return TWake::Stopping;
    if (FChanged)
        return TWake::Changed;
    if (std::exchange(FRetry, false)) {
        FNudged = false;
        return TWake::Retry;
    }
    if (std::exchange(FNudged, false))
        return TWake::Nudged;
    return TWake::Deadline;
}

void TLabForwarder::Publish(const TForwardStatus& status)
{
    HandOver(FReceiver, [handler = FOnStatus, status] { handler(status); });
}

void TLabForwarder::Run()
{
    // Background work: where the cores are few, the window's thread goes first.
    setpriority(PRIO_PROCESS, pid_t(gettid()), BackgroundNice);
    TLabSettings settings;
    std::optional<TLabAddress> address;
    QString addressProblem;
    std::unique_ptr<TForwardQueue> queue;
    std::unique_ptr<TLabDatabase> database;
    Clock::duration pause = Clock::duration::zero();

    while (!FStopping) {
        bool changed = false;
        {
            const std::lock_guard lock(FMutex);
            changed = std::exchange(FChanged, false);
            if (changed)
                settings = FSettings;
            FNudged = FRetry = false;
        }
        if (changed) {
            database.reset();
            queue.reset();
            address.reset();
            addressProblem.clear();
            pause = Clock::duration::zero();
            if (settings.IsConfigured()) {
                try {
                    address = TLabAddress::Parse(settings.Uri());
                    queue = std::make_unique<TForwardQueue>(FJournalPath, address->Target());
                    database = std::make_unique<TLabDatabase>(*address);
                } catch (const TLabDbError& error) {
                    addressProblem = UnusableAddress(error);
                }
            }
        }

        TForwardStatus status;
        status.Configured = settings.IsConfigured();
        if (!address) {
            status.Problem = addressProblem;
            status.Waiting = status.Configured ? -1 : 0;
            Publish(status);
            // Nothing to do until the settings change.
            for (;;) {
                const TWake wake = Wait(Clock::now() + std::chrono::hours(1));
                if (wake == TWake::Stopping)
                    return;
                if (wake == TWake::Changed)
                    break;
            }
            continue;
        }

        // A connection opened in an earlier step may have been closed by the server
        // meanwhile: a step that fails on it is made once more on a new one.
        const auto step = [&] {
            status.Waiting = queue->WaitingCount();
            if (!database->IsOpen())
                Publish(status);
            database->Open(FStopping);
            status.Connected = true;
            for (;;) {
                const std::vector<TForwardedRun> runs = queue->Next(FTiming.Batch);
                if (runs.empty() || FStopping)
                    break;
                database->Store(settings.Station, runs);
                queue->Acknowledge(runs);
                status.Waiting = std::max<qint64>(0, status.Waiting - qint64(runs.size()));
                Publish(status);
                const std::lock_guard lock(FMutex);
                if (FChanged)
                    break;
            }
            status.Waiting = queue->WaitingCount();
        };
        QString problem;
        try {
            const bool wasOpen = database->IsOpen();
            try {
                step();
            } catch (const TLabDbError&) {
                if (!wasOpen || database->IsOpen() || FStopping)
                    throw;
                step();
            }
        } catch (const TLabDbError& error) {
            problem = error.Reason();
        } catch (const TJournalError& error) {
            problem = error.Reason();
        }
        // Between steps the journal file is let go, so one that is set aside and
        // started anew is followed.
        queue->Close();
        if (FStopping)
            return;

        if (problem.isEmpty()) {
            pause = Clock::duration::zero();
            status.Problem.clear();
            Publish(status);
            const TWake wake = Wait(Clock::now() + FTiming.Poll);
            if (wake == TWake::Stopping)
                return;
            continue;
        }

        status.Connected = database->IsOpen();
        pause = pause == Clock::duration::zero() ? Clock::duration(FTiming.FirstRetry)
                                                 : std::min<Clock::duration>(2 * pause, FTiming.LongestRetry);
        const Clock::time_point deadline = Clock::now() + pause;
        status.Problem = problem;
        // In UTC: only the window's thread reads the time zone.
        status.NextAttempt = QDateTime::currentDateTimeUtc().addMSecs(
            std::chrono::duration_cast<std::chrono::milliseconds>(pause).count());
        Publish(status);
        // A run recorded meanwhile is counted, and the pause goes on.
        for (;;) {
            const TWake wake = Wait(deadline);
            if (wake != TWake::Nudged)
                break;
            try {
                status.Waiting = queue->WaitingCount();
                queue->Close();
            } catch (const TJournalError&) {
                queue->Close();
            }
            Publish(status);
        }
    }
}
