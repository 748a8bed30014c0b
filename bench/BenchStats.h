#pragma once

#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <vector>

// The value below which `fraction` of the samples lie, interpolated linearly between
// the two nearest ranks (so the median of an even count is the mean of the middle two).
inline double Percentile(std::vector<double> samples, double fraction)
{
    if (samples.empty())
        return 0.0;
    std::sort(samples.begin(), samples.end());
    const double rank = fraction * double(samples.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(rank));
    const std::size_t above = std::min(below + 1, samples.size() - 1);
    return samples[below] + (rank - double(below)) * (samples[above] - samples[below]);
}

// How long work takes, in milliseconds.
inline double Milliseconds(const std::function<void()>& work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}
