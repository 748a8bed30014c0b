#pragma once

// A moment on the steady clock that every process of this computer shares (Linux's
// CLOCK_MONOTONIC), in milliseconds: one process tells it, another compares.

#include <QtGlobal>
#include <chrono>

inline qint64 SteadyMoment()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
