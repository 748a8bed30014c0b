/*
 * Turns the byte pairs of a decoded frame into hundredths and summarises the stimulus times.
 * Missed stimuli are counted but kept out of the median and deviation.
 */
#include "RunStatistics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "TimeText.h"

std::optional<int> StimulusHundredths(TTimePair pair)
{
    if (!pair.HasStimulusTime())
        return std::nullopt;
    return MakeTime(pair.Seconds, pair.Hundredths);
}

std::optional<int> SummaryHundredths(TTimePair pair)
{
    // Unlike a stimulus, a summary is absent only when both bytes are 0xFF; 255 and 12 still count
    // as 25512.
    if (pair.Seconds == TTimePair::Missing && pair.Hundredths == TTimePair::Missing)
        return std::nullopt;
    return MakeTime(pair.Seconds, pair.Hundredths);
}

TRunStatistics ComputeStatistics(const TTestResults& results)
{
    std::vector<int> times;
    times.reserve(results.Times.size());
    for (const TTimePair pair : results.Times)
        if (const auto time = StimulusHundredths(pair))
            times.push_back(*time);

    TRunStatistics statistics;
    statistics.Answered = int(times.size());
    statistics.Missed = int(results.Times.size() - times.size());
    if (times.empty())
        return statistics;

    // The median is read by position and needs the order: 40, 50, 60, 90 gives (50 + 60) / 2 = 55.
    std::sort(times.begin(), times.end());
    const std::size_t middle = times.size() / 2;
    statistics.Median = times.size() % 2 ? double(times[middle]) : (times[middle - 1] + times[middle]) / 2.0;

    // One time would make the divisor n - 1 zero. For 40, 50, 60 the squares add up to 200, and
    // the result is the root of 200 / 2, which is 10.
    if (times.size() < 2)
        return statistics;
    double mean = 0;
    for (const int time : times)
        mean += time;
    mean /= double(times.size());
    double squares = 0;
    for (const int time : times)
        squares += (time - mean) * (time - mean);
    statistics.StdDev = std::sqrt(squares / double(times.size() - 1));
    return statistics;
}
