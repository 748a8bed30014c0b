#pragma once

// Arithmetic of the reaction-time chart: where every line, bar and scale text falls on
// a surface of a given size. Heights are rounded to the nearest pixel, ties to even, from
// a product formed in extended precision: the half line of a 363-pixel chart has an exact
// product of 176.5, and only the extended product decides on which side it falls.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Nearest integer, ties to even.
long long RoundHalfEven(long double x);

// scale = (height - 10) / max in pixels per hundredth of a second. Throws
// std::runtime_error("Floating point division by zero") for max 0.
double ChartScale(int height, int max);

// height - round(numerator / divisor * scale), the product in extended precision.
// The quotient is exact for every divisor used here (1, 2, 4, 8).
int ChartRow(int height, double scale, long long numerator, int divisor = 1);

// Floating-point width / (count + 1), minus 1, truncated toward zero, minus 1.
int ChartBarWidth(int width, int count);

// A rectangle with its right and bottom edges excluded.
struct TChartRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

struct TScaleText {
    int Top = 0;
    std::string Text;
};

// "00,00" at the foot of the scale.
TScaleText ChartZeroText(int height);

inline constexpr int ChartAxisColumn = 35;
inline constexpr int ChartMeanLineLeft = 38;
inline constexpr int ChartFirstBarLeft = 40;
inline constexpr int ChartScaleTextLeft = 5;

struct TChartGeometry {
    int Width = 0;
    int Height = 0;
    int Max = 0;
    double Scale = 0;
    int BarWidth = 0;
    int Pitch = 0;
    // Rows of the dotted lines at 1/8, 3/8, 5/8 and 7/8 of max, in drawing order.
    std::array<int, 4> EighthRows{};
    // Rows of the solid lines at max, 1/4, 1/2 and 3/4 of max, in drawing order.
    std::array<int, 4> QuarterRows{};
    // Top to bottom of the drawing order: max caption, 1/4, 1/2, 3/4 of max, zero.
    std::array<TScaleText, 5> ScaleTexts{};
    // One per answered stimulus, in table order; each stands on the bottom edge, and a
    // stimulus without an answer leaves its slot empty.
    std::vector<TChartRect> Bars;

    // No answered stimulus above zero: there is nothing to scale, and the chart is the
    // field, its frame, the axis and "00,00"; the other members are left empty.
    bool IsEmpty() const { return Max == 0; }
    // The upper of the two rows of the mean line.
    int MeanRow(int mean) const { return ChartRow(Height, Scale, mean); }
};

// A stimulus's time value, or nothing for a stimulus without an answer.
using TChartValue = std::optional<int>;

// Lays out the chart of the given time values on a width x height surface; the scale
// comes from the answered stimuli. maxCaption is shown unchanged as the top scale text.
TChartGeometry LayOutChart(const std::vector<TChartValue>& values, std::string_view maxCaption, int width,
                           int height);
