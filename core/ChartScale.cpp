/*
 * Computes the geometry of a bar chart without drawing it. LayOutChart finds the largest value,
 * derives the scale from it and passes every line and bar through ChartRow, so equal values land
 * on equal rows. Rows count down from the top: a larger value has a smaller row.
 */
#include "ChartScale.h"

#include <cmath>
#include <stdexcept>

#include "TimeText.h"

long long RoundHalfEven(long double x)
{
    // llrintl follows the current rounding mode, which nothing in the program changes.
    return std::llrint(x);
}

double ChartScale(int height, int max)
{
    if (max == 0)
        throw std::runtime_error("Floating point division by zero");
    // Ten pixels stay free above the tallest bar: height 210 and max 100 give a scale of 2.
    return static_cast<double>(height - 10) / max;
}

int ChartRow(int height, double scale, long long numerator, int divisor)
{
    const long double quotient = static_cast<long double>(numerator) / divisor;
    // The height above the bottom edge is what gets rounded, not the row. At height 210 and scale
    // 2, a value of 25 stands 50 pixels high and starts at row 160.
    return height - static_cast<int>(RoundHalfEven(quotient * static_cast<long double>(scale)));
}

int ChartBarWidth(int width, int count)
{
    // Width 400 with 9 values gives 400 / 10 - 1 - 1 = 38; with the 2-pixel gap the pitch is 40,
    // one tenth of the width.
    return static_cast<int>(static_cast<double>(width) / (count + 1) - 1) - 1;
}

TScaleText ChartZeroText(int height)
{
    return {height - 15, FormatTime(0)};
}

TChartGeometry LayOutChart(const std::vector<TChartValue>& values, std::string_view maxCaption, int width,
                           int height)
{
    TChartGeometry chart;
    chart.Width = width;
    chart.Height = height;
    for (const TChartValue& value : values)
        if (value && *value > chart.Max)
            chart.Max = *value;
    // Returns before ChartScale, which throws for a max of 0.
    if (chart.IsEmpty())
        return chart;
    chart.Scale = ChartScale(height, chart.Max);
    chart.BarWidth = ChartBarWidth(width, static_cast<int>(values.size()));
    chart.Pitch = chart.BarWidth + 2;

    // Widened so that 7 * max cannot overflow an int.
    const long long max = chart.Max;
    const auto row = [&](long long numerator, int divisor) {
        return ChartRow(height, chart.Scale, numerator, divisor);
    };
    chart.EighthRows = {row(max, 8), row(3 * max, 8), row(5 * max, 8), row(7 * max, 8)};
    chart.QuarterRows = {row(max, 1), row(max, 4), row(max, 2), row(3 * max, 4)};

    const auto roundedQuotient = [](long long numerator, int divisor) {
        return static_cast<int>(RoundHalfEven(static_cast<long double>(numerator) / divisor));
    };
    const long double quarterHeight = static_cast<long double>(height) / 4;
    // The three middle texts are placed by quarters of the height, not by their lines' rows. Their
    // values round ties to even: a max of 250 has 62.5 as its quarter and shows 62.
    chart.ScaleTexts = {{
        {row(max, 1) + 1, std::string(maxCaption)},
        {static_cast<int>(RoundHalfEven(quarterHeight * 3)) - 10, FormatTime(roundedQuotient(max, 4))},
        {height / 2 - 8, FormatTime(roundedQuotient(max, 2))},
        {static_cast<int>(RoundHalfEven(quarterHeight)) - 7, FormatTime(roundedQuotient(3 * max, 4))},
        ChartZeroText(height),
    }};

    chart.Bars.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!values[i])
            continue;
        const int left = ChartFirstBarLeft + static_cast<int>(i) * chart.Pitch;
        chart.Bars.push_back({left, row(*values[i], 1), left + chart.BarWidth, height});
    }
    return chart;
}
