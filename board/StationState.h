#pragma once

#include <QDateTime>
#include <QString>
#include <chrono>
#include <optional>

#include "StationActivity.h"
#include "StationResult.h"

// What a station tells the laboratory about itself: its state and since when, who works
// there and with whom, and the last result it presented. Moments are on the console's
// steady clock: what goes to the server is how long ago they were, so that the clocks
// of the stations and of the board never have to agree.
struct TStationState {
    using TClock = std::chrono::steady_clock;

    TStationActivity Activity = TStationActivity::Ready;
    TClock::time_point Since;
    QString Station;
    QString Operator;
    // As entered in "Badany:"; empty when none was.
    QString Subject;
    // The programme sent, run or presented; nothing before PRZEŚLIJ PARAMETRY.
    std::optional<int> Programme;
    // How long a running PR 1 lasts; nothing for the free-tempo programmes.
    std::optional<std::chrono::seconds> ExpectedLength;
    // The last result presented in this console's life, and when.
    std::optional<TStationResult> Result;
    TClock::time_point ResultAt;
};

// A station as the board reads it from the view station_states: moments on the
// server's clock.
struct TStationRow {
    QString Station;
    // As the database keeps it: a state this board does not know is shown as it is.
    QString State;
    QDateTime Since;
    QString Subject;
    QString Operator;
    std::optional<int> Programme;
    // Invalid when the state has none.
    QDateTime ExpectedEnd;
    std::optional<TStationResult> Result;
    QDateTime HeartbeatAt;

    bool operator==(const TStationRow&) const = default;
};
