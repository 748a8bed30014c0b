#pragma once

// Drives a TApparatus through invented time, so runs of any length take no real time.

#include <chrono>

#include "Apparatus.h"

// A moment well after the clock's epoch.
inline const TSimClock::time_point SimEpoch = TSimClock::time_point{} + std::chrono::hours{1};

struct TDrained {
    std::vector<std::uint8_t> Bytes;
    std::vector<TSentFrame> Completed;
    bool HangUp = false;
};

// Follows the apparatus's deadlines up to `until`, collecting all it sends.
inline TDrained DrainUntil(TApparatus& apparatus, TSimClock::time_point until)
{
    TDrained drained;
    for (auto deadline = apparatus.NextDeadline(); deadline && *deadline <= until; deadline = apparatus.NextDeadline()) {
        auto output = apparatus.Advance(*deadline);
        drained.Bytes.insert(drained.Bytes.end(), output.Bytes.begin(), output.Bytes.end());
        if (output.Completed)
            drained.Completed.push_back(*output.Completed);
        drained.HangUp = drained.HangUp || output.HangUp;
    }
    return drained;
}
