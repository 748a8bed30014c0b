#pragma once

#include <chrono>

// The pace of the board's connection to the laboratory database.
struct TBoardTiming {
    // The wait after a failure, doubled after each further one up to the longest: the
    // board follows the server within that long after it is back.
    std::chrono::milliseconds FirstRetry{1000};
    std::chrono::milliseconds LongestRetry{5000};
    // How long the server may take to answer a statement.
    std::chrono::milliseconds Answer{20000};
};
