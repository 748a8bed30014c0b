/*
 * Judges whether a run's reaction times can be relied on, and words the judgement in Polish.
 * AssessValidity gathers anticipations, misses and lapses, compares the first third of the answers
 * with the last, and lists a reason for each limit that is reached. The text functions read the
 * resulting TValidity; ReasonTexts also needs the thresholds that assessment used, because it
 * quotes them. ThresholdProblems is a separate step: the assessment takes its thresholds as given.
 * Times are whole hundredths of a second, and the comparisons that decide are made in integers.
 */
#include "Validity.h"

#include <algorithm>

#include "PolishPlural.h"
#include "RunStatistics.h"

namespace {

bool Within(int value, TThresholdLimits limits)
{
    return value >= limits.Least && value <= limits.Most;
}

// "0,10" in prose, as an operator says a time (the table's "00,10" is a column's).
std::string SecondsNumber(long long hundredths)
{
    const long long size = hundredths < 0 ? -hundredths : hundredths;
    const long long rest = size % 100;
    // The extra zero keeps two decimals: 5 gives "0,05" and 110 gives "1,10". The sign is written
    // apart, as size / 100 is 0 for -5.
    return std::string(hundredths < 0 ? "-" : "") + std::to_string(size / 100) + (rest < 10 ? ",0" : ",") +
           std::to_string(rest);
}

std::string SecondsText(long long hundredths)
{
    return SecondsNumber(hundredths) + " s";
}

// part / whole in whole percent, rounded half up; whole > 0.
long long WholePercent(long long part, long long whole)
{
    // Adding half of the divisor before dividing rounds: 1 of 8 is 12.5 %, and (200 + 8) / 16
    // gives 13.
    return (200 * part + whole) / (2 * whole);
}

// numerator / denominator rounded half away from zero; denominator > 0.
long long RoundedQuotient(long long numerator, long long denominator)
{
    const long long size = numerator < 0 ? -numerator : numerator;
    // The size is rounded and the sign put back, because integer division truncates towards zero:
    // -5 / 2 gives (10 + 2) / 4 = 3, hence -3.
    const long long rounded = (2 * size + denominator) / (2 * denominator);
    return numerator < 0 ? -rounded : rounded;
}

// "12,5" or "12" for a whole number of percent.
std::string TenthsText(long long tenths)
{
    // Needs tenths of 0 or more: a negative remainder would bring its own minus sign after the
    // comma.
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10)
        text.append(",").append(std::to_string(tenths % 10));
    return text;
}

std::string Listed(const std::vector<int>& numbers)
{
    std::string text;
    for (const int number : numbers) {
        if (!text.empty())
            text += ", ";
        text += std::to_string(number);
    }
    return text;
}

std::string LimitsText(TThresholdLimits limits, const std::string& unit)
{
    return std::to_string(limits.Least) + "–" + std::to_string(limits.Most) + unit;
}

}  // namespace

std::vector<std::string> ThresholdProblems(const TValidityThresholds& thresholds)
{
    // Each threshold is checked whatever the others gave, so one call names all that are out of
    // range; an empty list means there are none.
    std::vector<std::string> problems;
    if (!Within(thresholds.AnticipationBelow, AnticipationBelowLimits))
        problems.push_back("granica antycypacji " + SecondsText(thresholds.AnticipationBelow) + " poza zakresem " +
                           SecondsNumber(AnticipationBelowLimits.Least) + "–" +
                           SecondsText(AnticipationBelowLimits.Most));
    if (!Within(thresholds.DoubtfulAnticipations, DoubtfulAnticipationsLimits))
        problems.push_back("liczba antycypacji " + std::to_string(thresholds.DoubtfulAnticipations) +
                           " poza zakresem " + LimitsText(DoubtfulAnticipationsLimits, ""));
    if (!Within(thresholds.LapseFactor, LapseFactorLimits))
        problems.push_back("krotność mediany " + std::to_string(thresholds.LapseFactor) + " poza zakresem " +
                           LimitsText(LapseFactorLimits, ""));
    if (!Within(thresholds.DoubtfulLapsePercent, DoubtfulPercentLimits))
        problems.push_back("odsetek zahamowań " + std::to_string(thresholds.DoubtfulLapsePercent) +
                           " % poza zakresem " + LimitsText(DoubtfulPercentLimits, " %"));
    if (!Within(thresholds.DoubtfulMissedPercent, DoubtfulPercentLimits))
        problems.push_back("odsetek pominięć " + std::to_string(thresholds.DoubtfulMissedPercent) +
                           " % poza zakresem " + LimitsText(DoubtfulPercentLimits, " %"));
    return problems;
}

TValidity AssessValidity(std::span<const std::optional<int>> times, const TValidityThresholds& thresholds)
{
    TValidity validity;
    validity.Presented = int(times.size());
    std::vector<int> answered;
    answered.reserve(times.size());
    for (std::size_t i = 0; i < times.size(); ++i) {
        if (!times[i])
            continue;
        // Kept in the order of presentation, which the thirds below rely on.
        answered.push_back(*times[i]);
        // Strictly below: a time equal to the limit is no anticipation. Stimulus numbers start at
        // 1 and count missed stimuli too.
        if (*times[i] < thresholds.AnticipationBelow)
            validity.Anticipations.push_back(int(i) + 1);
    }
    const int n = int(answered.size());
    validity.Answered = n;
    validity.Missed = validity.Presented - n;

    // Thirds are of the answers, not of the stimuli. With 10 answers each third is 3 and the 4 in
    // the middle are left out; with fewer than 3 answers there are no thirds.
    validity.ThirdSize = n / 3;
    if (validity.ThirdSize > 0) {
        const auto third = std::size_t(validity.ThirdSize);
        long long first = 0, last = 0;
        for (std::size_t i = 0; i < third; ++i) {
            first += answered[i];
            last += answered[answered.size() - third + i];
        }
        validity.FirstThirdMean = double(first) / double(third);
        validity.LastThirdMean = double(last) / double(third);
        // Both thirds have as many stimuli, so their sums compare as their means do, exactly.
        if (first > 0) {
            // Sums of 90 and 100 give 1000 * 10 / 90, rounded to 111 tenths, that is 11.1 %. With
            // a first sum of 0 there is nothing to divide by and neither field is set.
            validity.ChangePercent = 100.0 * double(last - first) / double(first);
            validity.ChangeTenths = int(RoundedQuotient(1000 * (last - first), first));
        }
    }

    if (n > 0) {
        // Sorting destroys the order of the answers, so it has to come after the thirds; the lapse
        // loop goes back to times for the stimulus numbers.
        std::sort(answered.begin(), answered.end());
        const std::size_t middle = answered.size() / 2;
        // Twice the median stays whole for an even count. Answers of 20, 24, 26 and 76 give 50;
        // with a factor of 3 the limit is 150, so 76 (doubled, 152) is a lapse, while 75 in its
        // place (150) would not be.
        const long long twiceMedian = answered.size() % 2 ? 2LL * answered[middle]
                                                          : (long long)answered[middle - 1] + answered[middle];
        const long long limit = (long long)thresholds.LapseFactor * twiceMedian;
        for (std::size_t i = 0; i < times.size(); ++i)
            if (times[i] && 2LL * *times[i] > limit)
                validity.Lapses.push_back(int(i) + 1);
    }

    const long long anticipations = (long long)validity.Anticipations.size();
    // The test for more than 0 keeps a run with no anticipations free of this reason even at a
    // threshold of 0; the two checks below do the same.
    if (anticipations > 0 && anticipations >= thresholds.DoubtfulAnticipations)
        validity.Reasons.push_back(TDoubtReason::Anticipations);
    const long long lapses = (long long)validity.Lapses.size();
    // Multiplied out so that no rounding decides, and reaching the limit is enough: 1 lapse in 20
    // answers meets 5 %, as 100 >= 100. Lapses are a share of the answers, misses a share of the
    // stimuli presented.
    if (lapses > 0 && 100 * lapses >= (long long)thresholds.DoubtfulLapsePercent * n)
        validity.Reasons.push_back(TDoubtReason::Lapses);
    if (validity.Missed > 0 &&
        100LL * validity.Missed >= (long long)thresholds.DoubtfulMissedPercent * validity.Presented)
        validity.Reasons.push_back(TDoubtReason::Missed);
    return validity;
}

TValidity AssessValidity(const TTestResults& results, const TValidityThresholds& thresholds)
{
    std::vector<std::optional<int>> times;
    times.reserve(results.Times.size());
    // The order has to be kept: a pair's position becomes its stimulus number in the result.
    for (const TTimePair pair : results.Times)
        times.push_back(StimulusHundredths(pair));
    return AssessValidity(times, thresholds);
}

std::string VerdictText(const TValidity& validity)
{
    return validity.Doubtful() ? "wynik wątpliwy" : "wynik wiarygodny";
}

std::vector<std::string> ReasonTexts(const TValidity& validity, const TValidityThresholds& thresholds)
{
    std::vector<std::string> texts;
    // Texts follow the order in which AssessValidity adds reasons: anticipations, lapses, misses.
    for (const TDoubtReason reason : validity.Reasons) {
        switch (reason) {
        case TDoubtReason::Anticipations: {
            const auto& numbers = validity.Anticipations;
            texts.push_back(PolishCount((long long)numbers.size(), {"antycypacja", "antycypacje", "antycypacji"}) +
                            (numbers.size() == 1 ? " (bodziec " : " (bodźce ") + Listed(numbers) + ") – próg: " +
                            PolishCount(thresholds.DoubtfulAnticipations,
                                        {"odpowiedź szybsza", "odpowiedzi szybsze", "odpowiedzi szybszych"}) +
                            " niż " + SecondsText(thresholds.AnticipationBelow));
            break;
        }
        case TDoubtReason::Lapses: {
            const auto lapses = (long long)validity.Lapses.size();
            // Answered cannot be 0 as the divisor here, since this reason is given only when some
            // answer is a lapse. The rounded share is never below the whole-percent threshold
            // quoted after it.
            texts.push_back("zahamowania w " + std::to_string(WholePercent(lapses, validity.Answered)) +
                            " % odpowiedzi (" + std::to_string(lapses) + " z " + std::to_string(validity.Answered) +
                            ") – próg: " + std::to_string(thresholds.DoubtfulLapsePercent) +
                            " % odpowiedzi dłuższych niż " + std::to_string(thresholds.LapseFactor) + " × mediana");
            break;
        }
        case TDoubtReason::Missed:
            // Presented is above 0 here, because this reason needs at least one missed stimulus.
            texts.push_back("pominięto " + std::to_string(WholePercent(validity.Missed, validity.Presented)) +
                            " % bodźców (" + std::to_string(validity.Missed) + " z " +
                            std::to_string(validity.Presented) +
                            ") – próg: " + std::to_string(thresholds.DoubtfulMissedPercent) + " % bodźców");
            break;
        }
    }
    return texts;
}

std::string CourseText(const TValidity& validity)
{
    // Tested first: without thirds ChangeTenths is unset as well, and the message below would
    // blame a mean of zero.
    if (validity.ThirdSize == 0)
        return "za mało odpowiedzi, by ocenić przebieg";
    if (!validity.ChangeTenths)
        return "nie do oceny (średnia pierwszej tercji 0,00 s)";
    const int tenths = *validity.ChangeTenths;
    // A change under 0.05 % either way rounds to 0 tenths and reads as no change too.
    if (tenths == 0)
        return "bez zmian";
    // Longer times mean slower answers. The word carries the sign and TenthsText gets the size:
    // -125 reads "szybsza o 12,5 %".
    return std::string("ostatnia tercja ") + (tenths > 0 ? "wolniejsza" : "szybsza") + " o " +
           TenthsText(tenths > 0 ? tenths : -tenths) + " % niż pierwsza";
}
