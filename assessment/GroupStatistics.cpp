/*
 * Turns a group's optional values into summary figures and counts stens. ComputeGroupStatistics
 * drops the missing values, sorts the rest once, and reads the quartiles, the median and both
 * extremes from that sorted copy.
 */
#include "GroupStatistics.h"

#include <algorithm>
#include <cmath>

double Quantile(std::span<const long long> sorted, double p)
{
    const double place = double(sorted.size() - 1) * p;
    const auto below = std::size_t(std::floor(place));
    const double fraction = place - double(below);
    // At p = 1, or with a single value, there is no next value to interpolate towards.
    if (below + 1 >= sorted.size())
        return double(sorted[below]);
    return double(sorted[below]) + fraction * double(sorted[below + 1] - sorted[below]);
}

TGroupStatistics ComputeGroupStatistics(std::span<const std::optional<long long>> values)
{
    TGroupStatistics statistics;
    std::vector<long long> present;
    present.reserve(values.size());
    for (const std::optional<long long>& value : values)
        if (value)
            present.push_back(*value);
    statistics.N = present.size();
    statistics.Missing = values.size() - present.size();
    if (present.empty())
        return statistics;

    // Quantile, front() and back() below all depend on this order.
    std::sort(present.begin(), present.end());
    // Hundredths sum exactly in whole numbers; only the quotient is rounded.
    long long sum = 0;
    for (const long long value : present)
        sum += value;
    const long double mean = (long double)sum / (long double)present.size();
    statistics.Mean = double(mean);
    // With one value the divisor would be zero, so the deviation stays empty.
    if (present.size() > 1) {
        long double squares = 0;
        for (const long long value : present)
            squares += ((long double)value - mean) * ((long double)value - mean);
        statistics.StdDev = double(std::sqrt(squares / (long double)(present.size() - 1)));
    }
    statistics.LowerQuartile = Quantile(present, 0.25);
    statistics.Median = Quantile(present, 0.5);
    statistics.UpperQuartile = Quantile(present, 0.75);
    statistics.Min = present.front();
    statistics.Max = present.back();
    return statistics;
}

TStenCounts CountStens(std::span<const std::optional<int>> stens)
{
    TStenCounts counts;
    for (const std::optional<int>& sten : stens) {
        // The range check also guards the index: sten 10 lands at 9, the last place.
        if (sten && *sten >= 1 && *sten <= 10)
            ++counts.Counts[std::size_t(*sten - 1)];
        else
            ++counts.Unscored;
    }
    return counts;
}
