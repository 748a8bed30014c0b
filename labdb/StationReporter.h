#pragma once

#include <QObject>
#include <memory>
#include <optional>

#include "JournalRun.h"
#include "LabSettings.h"
#include "StationState.h"
#include "StationTiming.h"

class TSession;
class TStationPublisher;

// Tells the laboratory what this station is doing. Follows the session (settings sent,
// a run started, a result presented and the number the journal gave it, a damaged
// reception, NOWY, the line lost, the operator) on the window's thread and hands each
// state to a publisher of its own, which does all the talking to the server elsewhere:
// "ready" when it is made, "closed" when it goes.
class TStationReporter : public QObject {
public:
    TStationReporter(TSession& session, const TLabSettings& settings, const TStationTiming& timing = {});
    // Publishes "closed", waiting for it no longer than the timing's Closing.
    ~TStationReporter() override;

    const TStationState& State() const { return FState; }
    // Another address or station name.
    void Reconfigure(const TLabSettings& settings);
    // Beats this often from now on (a test's quicker pace).
    void SetHeartbeat(std::chrono::milliseconds interval);

private:
    // A new state from now on, with the session's subject and programme.
    void Change(TStationActivity activity);
    void Received(const TJournalRun& run);
    void Recorded(const TJournalRun& run);
    void Scored(const TJournalRun& run);
    // The programme the apparatus was sent; the one checked at START without settings sent.
    std::optional<int> Programme() const;

    TSession& FSession;
    TStationState FState;
    // The reception of the result shown, for the number the journal gives it.
    std::optional<TJournalRun> FResultRun;
    std::unique_ptr<TStationPublisher> FPublisher;
};
