#pragma once

// The standard ten: stens 1-10 with mean 5.5 and SD 2, and the bands a psychologist
// writes them in.

#include <array>
#include <string_view>

// A normalised sten's lower boundaries, as percentile ranks in hundredths of a percent:
// sten k + 1 begins where the normal distribution's share below z = (k - 5) / 2 ends.
inline constexpr std::array<long long, 9> StenBoundaries{228, 668, 1587, 3085, 5000, 6915, 8413, 9332, 9772};

enum class TBand { Low, Average, High };

// 1-3 low, 4-7 average, 8-10 high.
TBand BandOfSten(int sten);
// "niski", "przeciętny", "wysoki".
std::string_view BandWord(TBand band);
