#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <optional>

#include "LabAddress.h"
#include "LabSettings.h"
#include "StationState.h"
#include "StationTiming.h"

class QTimer;
class TLabDatabase;

// The publisher's work, on its thread (TStationPublisher), each call handed over to it
// there. States wait in one place per station name, each replacing the one before, and
// a step sends what waits and the heartbeat when one is due; a step that fails is made
// again after a pause that grows, so that the newest state goes when the server is back.
class TPublishWorker : public QObject {
public:
    TPublishWorker(const TLabSettings& settings, const TStationTiming& timing, const std::atomic<bool>& cancelled);
    ~TPublishWorker() override;

    // At a lower priority than the window's thread.
    void Begin();
    void Take(const TStationState& state);
    // Another address or name. The database known so far is told that the station it
    // knew is closed, once, if it can be; then state goes to the new one.
    void Reconfigure(const TLabSettings& settings, const TStationState& state);
    void SetHeartbeat(std::chrono::milliseconds interval);
    // The last state: sent at once if the database is connected, and the thread ends.
    void Finish(const TStationState& state);

private:
    void Apply();
    // A step soon, after the calls handed over meanwhile: the newest of them is sent.
    void StepSoon();
    void Step();
    void Send();
    // Sends the states waiting; true when it worked.
    bool TrySend();

    const TStationTiming FTiming;
    const std::atomic<bool>& FCancelled;
    QTimer* const FRetry;
    QTimer* const FBeat;

    TLabSettings FSettings;
    std::optional<TLabAddress> FAddress;
    std::unique_ptr<TLabDatabase> FDatabase;
    // Not yet taken by the database, by station name.
    std::map<QString, TStationState> FWaiting;
    // The station's state the database took last.
    std::optional<TStationState> FTaken;
    bool FStepSoon = false;
    bool FBeatDue = false;
    std::chrono::milliseconds FPause{0};
};
