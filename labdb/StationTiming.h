#pragma once

#include <chrono>

// The pace of a station's publishing of its state.
struct TStationTiming {
    // How often a station tells it is there, so that the board can tell one that is gone.
    std::chrono::milliseconds Heartbeat{10000};
    // The wait after a failure, doubled after each further one up to the longest: a
    // state not taken goes within that long after the server is back.
    std::chrono::milliseconds FirstRetry{1000};
    std::chrono::milliseconds LongestRetry{10000};
    // How long the server may take to answer a statement, as for the forwarder.
    std::chrono::milliseconds Answer{20000};
    // How long a console that closes waits for "closed" to reach the database.
    std::chrono::milliseconds Closing{1000};
};
