#pragma once

// Whether a run can be trusted: anticipations, lapses, missed stimuli and the run's
// course, from its stimulus times, and the words a psychologist reads about them.
//
// Every figure is over the stimulus times as the table shows them, so that a
// psychologist can check each one against the table and the run's measures by hand:
// - An anticipation is an answered stimulus faster than AnticipationBelow (0,09 s is
//   one, 0,10 s is not).
// - A lapse is an answered stimulus longer than LapseFactor times the run's median, the
//   median the console shows ("Mediana czasu reakcji"): of every answered stimulus,
//   anticipations included. The median barely moves for a few anticipations, and a run
//   with enough of them to move it is doubtful for them already. Exactly twice the
//   median is no lapse. Compared in integers (2 x time against LapseFactor x twice the
//   median), so a median between two hundredths is exact.
// - Shares are compared exactly in integers: lapses x 100 >= percent x answered, missed
//   x 100 >= percent x presented. A reason needs at least one of its kind, whatever the
//   threshold.
// - Thirds are the first and the last floor(n / 3) of the n answered stimuli in the
//   table's order; the middle takes what is left (n = 4: 1, 2, 1). They need n >= 3.
//   The change is 100 x (last - first) / first of their means, nothing when the first
//   third's mean is 0.
// - A run without an answered stimulus has no lapses and no course, and is doubtful for
//   its missed stimuli; a run of no stimuli has nothing to doubt.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Protocol.h"

struct TValidityThresholds {
    int AnticipationBelow = 10;      // hundredths of a second: an answer faster than this is an anticipation
    int DoubtfulAnticipations = 3;   // this many or more makes the run doubtful
    int LapseFactor = 2;             // an answer longer than LapseFactor x the run's median is a lapse
    int DoubtfulLapsePercent = 10;   // lapses in this share of the answered stimuli or more
    int DoubtfulMissedPercent = 20;  // missed in this share of the presented stimuli or more

    bool operator==(const TValidityThresholds&) const = default;
};

// What a laboratory or a station may set each threshold to, so that the settings'
// dialog and the laboratory's database take the same. Least and Most are included.
struct TThresholdLimits {
    int Least;
    int Most;
};
inline constexpr TThresholdLimits AnticipationBelowLimits{1, 99};
inline constexpr TThresholdLimits DoubtfulAnticipationsLimits{1, 98};
inline constexpr TThresholdLimits LapseFactorLimits{2, 10};
inline constexpr TThresholdLimits DoubtfulPercentLimits{1, 100};

// Each threshold outside its limits in words (Polish, UTF-8); empty when all are good.
std::vector<std::string> ThresholdProblems(const TValidityThresholds& thresholds);

enum class TDoubtReason { Anticipations, Lapses, Missed };

struct TValidity {
    int Presented = 0;  // stimuli of the table (the frame's records)
    int Answered = 0;
    int Missed = 0;
    std::vector<int> Anticipations;        // stimulus numbers (1-based), ascending
    std::vector<int> Lapses;               // stimulus numbers, ascending
    int ThirdSize = 0;                     // answered stimuli in each of the first and last thirds; 0: no thirds
    std::optional<double> FirstThirdMean;  // hundredths; nothing when too few answered to make thirds
    std::optional<double> LastThirdMean;
    std::optional<double> ChangePercent;  // 100 x (last - first) / first; positive = slower at the end
    // The change in tenths of a percent, rounded half away from zero in integers: what the
    // words say and what a store keeps to one decimal.
    std::optional<int> ChangeTenths;
    std::vector<TDoubtReason> Reasons;  // in the order above; empty = the run can be trusted

    bool Doubtful() const { return !Reasons.empty(); }
    bool operator==(const TValidity&) const = default;
};

// From the stimulus times in whole hundredths in table order (nothing for a missed one).
TValidity AssessValidity(std::span<const std::optional<int>> times, const TValidityThresholds& thresholds);
// From a decoded frame: its records, as StimulusHundredths reads them.
TValidity AssessValidity(const TTestResults& results, const TValidityThresholds& thresholds);

// Polish, UTF-8: "wynik wątpliwy" or "wynik wiarygodny".
std::string VerdictText(const TValidity& validity);
// Each reason with its figures and the threshold that made it one, in the order of
// Reasons: "3 antycypacje (bodźce 4, 17, 30) – próg: 3 odpowiedzi szybsze niż 0,10 s",
// "zahamowania w 12 % odpowiedzi (6 z 49) – próg: 10 % odpowiedzi dłuższych niż 2 ×
// mediana", "pominięto 22 % bodźców (11 z 49) – próg: 20 % bodźców". Percentages of the
// run are whole, rounded half up.
std::vector<std::string> ReasonTexts(const TValidity& validity, const TValidityThresholds& thresholds);
// "ostatnia tercja wolniejsza o 12,5 % niż pierwsza", "… szybsza o 3 % …", "bez zmian"
// (0,0 %), "za mało odpowiedzi, by ocenić przebieg" without thirds, "nie do oceny
// (średnia pierwszej tercji 0,00 s)".
std::string CourseText(const TValidity& validity);
