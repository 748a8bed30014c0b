#pragma once

#include <chrono>

// The pace of the forwarder.
struct TForwardTiming {
    // The wait after a failure, doubled after each further one up to the longest.
    std::chrono::milliseconds FirstRetry{1000};
    std::chrono::milliseconds LongestRetry{60000};
    // How often the journal is looked at when nothing tells of a new run: runs that
    // another console on this computer records come in this way.
    std::chrono::milliseconds Poll{15000};
    // Runs sent in one transaction.
    int Batch = 50;
    // How long the server may take to answer a statement before it is given up; a
    // server that does not answer at all is cut off a little later.
    std::chrono::milliseconds Answer{20000};
};
