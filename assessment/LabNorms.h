#pragma once

// Norms made from the laboratory's own results: a run's percentile rank in a group of
// other subjects' runs, and the normalised sten of that rank.

#include <optional>
#include <span>

#include "Measures.h"
#include "NormTable.h"

// Below this many runs in the group a score is shown, marked "mało danych (N=…)".
inline constexpr long long EnoughForNorms = 30;

// Where a value stands in a group: how many of the group's values are worse than it
// (higher, or lower for a measure where higher is better) and how many are equal.
struct TRankCounts {
    long long Worse = 0;
    long long Equal = 0;
    long long Total = 0;

    bool operator==(const TRankCounts&) const = default;
};

TRankCounts RankCounts(std::span<const long long> group, long long value, TMeasure measure);

// 100 x (worse + half of equal) / N: a high percentile is a better result. Nothing for
// an empty group.
std::optional<double> PercentileRank(const TRankCounts& counts);

// The normalised sten of the percentile rank, from StenBoundaries, compared exactly
// (no rounding of the rank on the way). A rank exactly on a boundary takes the higher
// sten: each sten's interval is closed at its lower end, as z = 0 is the start of sten
// 6, so the one subject in the middle of a group scores 6. Nothing for an empty group.
std::optional<int> StenOfRank(const TRankCounts& counts);

// The raw values of the group that score as stens 4-7 against the group itself: the
// laboratory's average band, from its lowest such value to its highest. Nothing when no
// value of the group does (an empty group).
std::optional<TRawRange> AverageBandOfGroup(std::span<const long long> group, TMeasure measure);
