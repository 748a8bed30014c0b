#pragma once

// Arithmetic of the chart of a subject's runs ("Przebieg badanego"): one measure's value
// of each run as a bar at the run's moment, on the scale, lines and texts of the
// reaction-time chart, with the norm band (the raw values of stens 4-7) behind them and
// the dates beneath. Bars stand where their moments fall on the time axis, pushed apart
// only as far as needed for none to hide another (retests of one day).

#include <optional>
#include <string>
#include <vector>

#include "ChartScale.h"

// The height of the strip beneath the bars where the dates go.
inline constexpr int ProgressDateStrip = 16;

struct TProgressPoint {
    // Seconds since any fixed moment; points come in the order of their moments.
    long long Moment = 0;
    // In hundredths of the measure's unit; nothing for "brak danych" (no bar, its slot
    // kept).
    std::optional<long long> Value;
};

// The raw values of the norm band in hundredths; an open end runs to the chart's edge.
struct TProgressBand {
    std::optional<long long> Low;
    std::optional<long long> High;
};

// A date written beneath the bars: whose, and where its text begins.
struct TProgressDate {
    std::size_t Point = 0;
    int Left = 0;
};

struct TProgressChartGeometry {
    int Width = 0;
    int Height = 0;
    // The row the bars stand on: the dates are beneath it.
    int Baseline = 0;
    // The top of the scale in hundredths: the greatest value or band bound, rounded up
    // to four whole steps of the measure (hundredths of a second, or whole counts).
    long long Max = 0;
    double Scale = 0;
    int BarWidth = 0;
    std::array<int, 4> EighthRows{};
    std::array<int, 4> QuarterRows{};
    // Max, 3/4, 1/2, 1/4 of max and zero, top to bottom.
    std::array<TScaleText, 5> ScaleTexts{};
    std::optional<TChartRect> Band;
    // One per point, in order: the left edge of its slot.
    std::vector<int> Lefts;
    // One per point with a value.
    std::vector<TChartRect> Bars;
    // The dates written beneath the bars: as many as fit side by side, left to right,
    // the first always.
    std::vector<TProgressDate> Dates;

    // No value above zero: the field, its frame, the axis and the zero text.
    bool IsEmpty() const { return Max == 0; }
    int Row(long long value) const;
};

// seconds: the values are times, written "00,45"; otherwise whole counts ("3").
// dateWidth: the width of a date's text in pixels.
TProgressChartGeometry LayOutProgressChart(const std::vector<TProgressPoint>& points,
                                           const std::optional<TProgressBand>& band, bool seconds, int width,
                                           int height, int dateWidth);
