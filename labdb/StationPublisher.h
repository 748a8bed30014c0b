#pragma once

#include "LabSettings.h"
#include "StationState.h"
#include "StationTiming.h"
#include "WorkerThread.h"

class TPublishWorker;

// Publishes a station's state to the laboratory database on a thread of its own (never
// the window's, never the reader's) with a connection of its own, and its heartbeat.
// Only the newest state matters: one handed over while another is on its way takes its
// place, and one the server could not take goes when the server is back. Nothing here
// waits for the server on the caller's thread, but Finish for a bounded time.
class TStationPublisher {
public:
    explicit TStationPublisher(const TLabSettings& settings, const TStationTiming& timing = {});
    // Stops the thread; a wait for the server under way is cut short.
    ~TStationPublisher();
    TStationPublisher(const TStationPublisher&) = delete;
    TStationPublisher& operator=(const TStationPublisher&) = delete;

    void Publish(const TStationState& state);
    // Another address or station name; state is the station's under the new one.
    void Reconfigure(const TLabSettings& settings, const TStationState& state);
    void SetHeartbeat(std::chrono::milliseconds interval);
    // The last state, sent if the database is connected and takes it within the
    // timing's Closing; waits that long at most.
    void Finish(const TStationState& state);

private:
    const TStationTiming FTiming;
    TWorkerThread FThread;
    // On the thread, which deletes it at its end.
    TPublishWorker* const FWorker;
};
