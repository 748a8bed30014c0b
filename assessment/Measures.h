#pragma once

// The measures a run is assessed on, and their values. A value is a whole number of
// hundredths of the measure's unit, so that it compares exactly with a norm table's
// bounds and with what both stores keep: times in hundredths of a second (median and
// standard deviation rounded to whole hundredths, as the stores round them), the time
// figure in hundredths of its seconds, counts in hundredths of one.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Protocol.h"

enum class TMeasure {
    Czas,             // the frame's time figure, seconds
    Bledy,            // errors
    Poprawne,         // correct answers
    SredniCzas,       // the frame's mean reaction time
    MedianaCzasu,     // median of the answered stimuli
    OdchylenieCzasu,  // their sample standard deviation
    NajdluzszyCzas,   // the frame's longest reaction time
    NajkrotszyCzas,   // the frame's shortest reaction time
    Pominiete,        // stimuli without an answer
};

inline constexpr std::array<TMeasure, 9> AllMeasures{
    TMeasure::Czas,          TMeasure::Bledy,           TMeasure::Poprawne,
    TMeasure::SredniCzas,    TMeasure::MedianaCzasu,    TMeasure::OdchylenieCzasu,
    TMeasure::NajdluzszyCzas, TMeasure::NajkrotszyCzas, TMeasure::Pominiete,
};

// The name in files, views and on the command line: "czas", "sredni_czas", ...
std::string_view MeasureName(TMeasure measure);
std::optional<TMeasure> MeasureFromName(std::string_view name);
// As an operator reads it, UTF-8: "Średni czas reakcji".
std::string_view MeasureCaption(TMeasure measure);

// Lower is better for every measure but the correct answers.
bool LowerIsBetter(TMeasure measure);
// Shown in seconds with hundredths ("00,45"); the others are whole numbers.
bool IsReactionTime(TMeasure measure);

// The run's value in hundredths of the measure's unit, or nothing when the run does not
// have it ("brak danych", never 0): a summary time the apparatus did not report
// ("--,--"), any reaction time of a run without an answered stimulus (its 00,00 would
// score as the quickest subject), a deviation below two answered stimuli.
std::optional<long long> MeasureValue(const TTestResults& results, TMeasure measure);

// The value as it is shown: "00,45" for a reaction time, "3" for the others.
std::string MeasureText(TMeasure measure, long long value);
