/*
 * Maps each measure to its stored name, its caption and its value in a run. All values share one
 * scale, whole hundredths, so counts are multiplied by 100 and reaction times are brought to whole
 * hundredths. MeasureText undoes this for display, and both it and MeasureValue rely on
 * IsReactionTime to tell the two kinds apart.
 */
#include "Measures.h"

#include <cmath>

#include "RunStatistics.h"
#include "TimeText.h"

namespace {

struct TMeasureText {
    TMeasure Measure;
    std::string_view Name;
    std::string_view Caption;
};

// The rows must stand in the order of the enumerators, since TextOf uses the measure's number as
// the index. A row out of place would give a measure another one's name and caption.
constexpr std::array<TMeasureText, AllMeasures.size()> Texts{{
    {TMeasure::Czas, "czas", "Czas"},
    {TMeasure::Bledy, "bledy", "Błędy"},
    {TMeasure::Poprawne, "poprawne", "Poprawne"},
    {TMeasure::SredniCzas, "sredni_czas", "Średni czas reakcji"},
    {TMeasure::MedianaCzasu, "mediana_czasu", "Mediana czasu reakcji"},
    {TMeasure::OdchylenieCzasu, "odchylenie_czasu", "Odchylenie czasu reakcji"},
    {TMeasure::NajdluzszyCzas, "najdluzszy_czas", "Najdłuższy czas reakcji"},
    {TMeasure::NajkrotszyCzas, "najkrotszy_czas", "Najkrótszy czas reakcji"},
    {TMeasure::Pominiete, "pominiete", "Pominięte"},
}};

const TMeasureText& TextOf(TMeasure measure)
{
    return Texts[std::size_t(measure)];
}

// Whole hundredths, rounded as the stores round them.
std::optional<long long> Rounded(std::optional<double> hundredths)
{
    if (!hundredths)
        return std::nullopt;
    // Halves go away from zero: 41.5 becomes 42.
    return std::llround(*hundredths);
}

std::optional<long long> Widened(std::optional<int> hundredths)
{
    if (!hundredths)
        return std::nullopt;
    return *hundredths;
}

}  // namespace

std::string_view MeasureName(TMeasure measure)
{
    return TextOf(measure).Name;
}

// The match is exact, case included, so a caption such as "Czas" is not found where "czas" is.
std::optional<TMeasure> MeasureFromName(std::string_view name)
{
    for (const TMeasureText& text : Texts)
        if (text.Name == name)
            return text.Measure;
    return std::nullopt;
}

std::string_view MeasureCaption(TMeasure measure)
{
    return TextOf(measure).Caption;
}

bool LowerIsBetter(TMeasure measure)
{
    return measure != TMeasure::Poprawne;
}

// Measures not listed are treated as counts, both when a run has no answers and when the value is
// shown.
bool IsReactionTime(TMeasure measure)
{
    switch (measure) {
    case TMeasure::SredniCzas:
    case TMeasure::MedianaCzasu:
    case TMeasure::OdchylenieCzasu:
    case TMeasure::NajdluzszyCzas:
    case TMeasure::NajkrotszyCzas:
        return true;
    default:
        return false;
    }
}

std::optional<long long> MeasureValue(const TTestResults& results, TMeasure measure)
{
    const TRunStatistics statistics = ComputeStatistics(results);
    // Without a single answer there is no reaction time to report, so these measures are empty
    // rather than 0. Totals and counts, such as the missed stimuli, are still given.
    if (IsReactionTime(measure) && statistics.Answered == 0)
        return std::nullopt;
    switch (measure) {
    case TMeasure::Czas:
        // The LL factor makes the product a long long, so it cannot overflow an int.
        return 100LL * results.TotalTime;
    case TMeasure::Bledy:
        return 100LL * results.ErrorCount;
    case TMeasure::Poprawne:
        return 100LL * results.CorrectCount;
    case TMeasure::SredniCzas:
        return Widened(SummaryHundredths(results.MeanTime));
    // The median and the deviation are computed with fractions and need rounding; the mean and the
    // extremes come from SummaryHundredths already whole.
    case TMeasure::MedianaCzasu:
        return Rounded(statistics.Median);
    case TMeasure::OdchylenieCzasu:
        return Rounded(statistics.StdDev);
    case TMeasure::NajdluzszyCzas:
        return Widened(SummaryHundredths(results.LongestTime));
    case TMeasure::NajkrotszyCzas:
        return Widened(SummaryHundredths(results.ShortestTime));
    case TMeasure::Pominiete:
        return 100LL * statistics.Missed;
    }
    return std::nullopt;
}

std::string MeasureText(TMeasure measure, long long value)
{
    if (IsReactionTime(measure))
        return FormatTime(int(value));
    // Counts were stored times 100, so 1200 shows as "12" and the division leaves no remainder.
    return std::to_string(value / 100);
}
