/*
 * Places a value in a group by counting, and derives percentile ranks and stens from the counts.
 * RankCounts counts one value against a group in any order, while AverageBandOfGroup gets the same
 * counts from positions in a sorted copy; StenOfRank turns either into a sten.
 */
#include "LabNorms.h"

#include <algorithm>
#include <vector>

#include "Stens.h"

TRankCounts RankCounts(std::span<const long long> group, long long value, TMeasure measure)
{
    TRankCounts counts;
    const bool lowerIsBetter = LowerIsBetter(measure);
    for (const long long other : group) {
        counts.Equal += other == value;
        counts.Worse += lowerIsBetter ? other > value : other < value;
    }
    counts.Total = static_cast<long long>(group.size());
    return counts;
}

std::optional<double> PercentileRank(const TRankCounts& counts)
{
    if (counts.Total <= 0)
        return std::nullopt;
    // With 2 worse, 1 equal and 4 in all this is 50 x 5 / 4 = 62.5.
    return 50.0 * double(2 * counts.Worse + counts.Equal) / double(counts.Total);
}

std::optional<int> StenOfRank(const TRankCounts& counts)
{
    if (counts.Total <= 0)
        return std::nullopt;
    // rank >= boundary / 100  <=>  50 (2 worse + equal) / N >= boundary / 100.
    const long long scaled = 5000 * (2 * counts.Worse + counts.Equal);
    // Starts at sten 1 and gains one for each boundary reached. With 2 worse and 1 equal of 5,
    // scaled is 25000, which just reaches a boundary of 5000, as 5000 x 5 is the same.
    int sten = 1;
    for (const long long boundary : StenBoundaries)
        sten += scaled >= boundary * counts.Total;
    return sten;
}

std::optional<TRawRange> AverageBandOfGroup(std::span<const long long> group, TMeasure measure)
{
    if (group.empty())
        return std::nullopt;
    std::vector<long long> sorted(group.begin(), group.end());
    std::sort(sorted.begin(), sorted.end());
    std::optional<TRawRange> band;
    const long long total = static_cast<long long>(sorted.size());
    for (auto at = sorted.begin(); at != sorted.end();) {
        // Jumps past all copies of the value, so each distinct value is scored once. In 10, 20,
        // 20, 30 the value 20 has one below, two equal and one above.
        const auto past = std::upper_bound(at, sorted.end(), *at);
        const long long below = at - sorted.begin();
        const long long equal = past - at;
        const long long above = total - below - equal;
        const TRankCounts counts{LowerIsBetter(measure) ? above : below, equal, total};
        // The group is not empty here, so Total is above zero and there is a sten to take.
        const int sten = *StenOfRank(counts);
        if (sten >= 4 && sten <= 7) {
            if (!band)
                band = TRawRange{*at, *at};
            band->From = std::min(*band->From, *at);
            band->To = std::max(*band->To, *at);
        }
        at = past;
    }
    return band;
}
