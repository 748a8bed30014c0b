#pragma once

// The statistics of a group of runs on one measure, as "Zestawienie…" shows them: how
// many runs have the measure, their mean, standard deviation, median, quartiles, least
// and greatest value, and how many runs got each sten. Values are whole hundredths of
// the measure's unit, as Measures.h gives them; runs without the measure ("brak
// danych") are counted apart and take no part in the figures.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

struct TGroupStatistics {
    // Runs with the measure, and those without it.
    std::size_t N = 0;
    std::size_t Missing = 0;
    // In hundredths of the measure's unit; nothing without a value (the deviation
    // nothing below two).
    std::optional<double> Mean;
    // The sample standard deviation (divided by N - 1), as a statistics package reports it.
    std::optional<double> StdDev;
    std::optional<double> LowerQuartile;
    std::optional<double> Median;
    std::optional<double> UpperQuartile;
    std::optional<long long> Min;
    std::optional<long long> Max;
};

// The figures of the values given, nothing standing for a run without the measure.
TGroupStatistics ComputeGroupStatistics(std::span<const std::optional<long long>> values);

// The quantile p (0 to 1) of values sorted ascending, none of them missing, by linear
// interpolation between the two nearest order statistics at (n - 1) p: the quartiles of
// Excel's QUARTILE and QUARTILE.INC, of R's quantile() and of numpy's percentile by
// default (type 7 of Hyndman and Fan). The median is the quantile 0.5 by the same rule.
double Quantile(std::span<const long long> sorted, double p);

// How many runs got each sten (index 0 for sten 1 ... 9 for sten 10) and how many have
// no score; a sten outside 1-10 is counted as no score.
struct TStenCounts {
    std::array<std::size_t, 10> Counts{};
    std::size_t Unscored = 0;
};
TStenCounts CountStens(std::span<const std::optional<int>> stens);
