#pragma once

// Real-time durations of the apparatus and of the serial line, and their scaling by
// the speed-up factor.

#include <chrono>
#include <cmath>

// 9600 baud, 8N1: a start bit, eight data bits and a stop bit per byte.
inline constexpr std::chrono::nanoseconds SerialByteTime{10 * 1'000'000'000LL / 9600};

// Speed-up 0 (or one so large that nothing is left) means no waiting at all.
inline std::chrono::nanoseconds Scaled(std::chrono::nanoseconds real, double speedUp)
{
    if (speedUp <= 0.0 || !std::isfinite(speedUp))
        return std::chrono::nanoseconds{0};
    return std::chrono::nanoseconds{static_cast<long long>(std::llround(static_cast<double>(real.count()) / speedUp))};
}
