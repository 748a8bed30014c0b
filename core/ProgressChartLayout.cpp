/*
 * Turns a subject's run values and an optional norm band into pixel positions for a chart, without
 * drawing anything. The scale comes first, because Row, which every later row is taken from, needs
 * Baseline, Max and Scale. Band, bar slots and dates follow in that order, each built on the ones
 * before. With nothing above zero, or with no points, the layout stops early and the remaining
 * fields keep their defaults.
 */
#include "ProgressChartLayout.h"

#include <algorithm>

#include "TimeText.h"

namespace {

constexpr int RightMargin = 4;
constexpr int WidestBar = 14;
constexpr int DateGap = 6;

std::string ScaleText(long long hundredths, bool seconds)
{
    return seconds ? FormatTime(int(hundredths)) : std::to_string(hundredths / 100);
}

// Four whole steps: quarters of a time in hundredths, of a count in ones.
long long RoundedMax(long long value, bool seconds)
{
    // Rounds up to a multiple of the step, so that a quarter of the maximum is a whole hundredth
    // or a whole count. A time of 457 becomes 460 (quarters of 115); a count of 5, held as 500,
    // becomes 800 (quarters of 2).
    const long long step = seconds ? 4 : 400;
    return (value + step - 1) / step * step;
}

}  // namespace

int TProgressChartGeometry::Row(long long value) const
{
    // Values above Max are drawn at the top of the scale, which is row 10. With Baseline 200 and
    // Max 400, Scale is 190 / 400 = 0.475, so a value of 200 stands 95 rows up, at row 105.
    return Baseline - int(RoundHalfEven((long double)std::min(value, Max) * (long double)Scale));
}

TProgressChartGeometry LayOutProgressChart(const std::vector<TProgressPoint>& points,
                                           const std::optional<TProgressBand>& band, bool seconds, int width,
                                           int height, int dateWidth)
{
    TProgressChartGeometry chart;
    chart.Width = width;
    chart.Height = height;
    chart.Baseline = height - ProgressDateStrip;
    long long greatest = 0;
    for (const TProgressPoint& point : points)
        greatest = std::max(greatest, point.Value.value_or(0));
    if (band && band->High)
        greatest = std::max(greatest, *band->High);
    // Set before the early return, since an empty chart still shows its zero; the full list below
    // copies it from here.
    chart.ScaleTexts[4] = {chart.Baseline - 15, ScaleText(0, seconds)};
    // Max stays 0, which is what IsEmpty tests, and the division for Scale is not reached.
    if (greatest <= 0)
        return chart;
    chart.Max = RoundedMax(greatest, seconds);
    chart.Scale = double(chart.Baseline - 10) / double(chart.Max);

    const long long max = chart.Max;
    chart.EighthRows = {chart.Row(max / 8), chart.Row(3 * max / 8), chart.Row(5 * max / 8), chart.Row(7 * max / 8)};
    // The order is max, 1/4, 1/2, 3/4, so the texts below take indices 0, 3, 2, 1 to run from top
    // to bottom.
    chart.QuarterRows = {chart.Row(max), chart.Row(max / 4), chart.Row(max / 2), chart.Row(3 * max / 4)};
    chart.ScaleTexts = {{
        {chart.QuarterRows[0] + 1, ScaleText(max, seconds)},
        {chart.QuarterRows[3] - 6, ScaleText(3 * max / 4, seconds)},
        {chart.QuarterRows[2] - 6, ScaleText(max / 2, seconds)},
        {chart.QuarterRows[1] - 6, ScaleText(max / 4, seconds)},
        chart.ScaleTexts[4],
    }};
    if (band) {
        const int top = band->High ? chart.Row(*band->High) : chart.Row(max);
        const int bottom = band->Low ? std::min(chart.Row(*band->Low) + 1, chart.Baseline) : chart.Baseline;
        // At least one row high: with both bounds at zero, the limit at Baseline would leave no
        // height.
        chart.Band = TChartRect{ChartAxisColumn + 1, top, width - 1, std::max(top + 1, bottom)};
    }

    const int count = int(points.size());
    if (count == 0)
        return chart;
    const int room = width - RightMargin - ChartFirstBarLeft;
    chart.BarWidth = std::clamp(room / count - 2, 1, WidestBar);
    // With a room of 300, 10 points get bars of 14 and a pitch of 16, and 50 points bars of 4 and
    // a pitch of 6. With 200 points the bars are 1 wide and the pitch drops to 1, giving up the
    // gap.
    const int pitch = std::min(chart.BarWidth + 2, std::max(1, room / count));
    const int lastLeft = ChartFirstBarLeft + room - chart.BarWidth;
    // The points must be in time order for the span to hold. When all moments are equal it is 0,
    // and the slots are spaced by the pitch instead of being divided by it.
    const long long first = points.front().Moment;
    const long long span = points.back().Moment - first;
    chart.Lefts.resize(points.size());
    for (int i = 0; i < count; ++i)
        chart.Lefts[std::size_t(i)] = span > 0
                                          ? ChartFirstBarLeft +
                                                int(RoundHalfEven((long double)(points[std::size_t(i)].Moment - first) *
                                                                  (lastLeft - ChartFirstBarLeft) / (long double)span))
                                          : ChartFirstBarLeft + i * pitch;
    // Apart as far as a bar and a gap, forwards, then back from the right edge.
    for (std::size_t i = 1; i < chart.Lefts.size(); ++i)
        chart.Lefts[i] = std::max(chart.Lefts[i], chart.Lefts[i - 1] + pitch);
    // The forward pass may have pushed the last bar past the edge. With a pitch of 16 and lastLeft
    // 300, slots 290 and 300 become 290 and 306, then 284 and 300.
    chart.Lefts.back() = std::min(chart.Lefts.back(), lastLeft);
    for (std::size_t i = chart.Lefts.size() - 1; i-- > 0;)
        chart.Lefts[i] = std::min(chart.Lefts[i], chart.Lefts[i + 1] - pitch);

    int dateEnd = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const int left = chart.Lefts[i];
        if (points[i].Value && *points[i].Value > 0)
            chart.Bars.push_back({left, chart.Row(*points[i].Value), left + chart.BarWidth, chart.Baseline});
        // Centred under the bar but kept inside the chart; std::clamp needs dateWidth to be at
        // most width - 2.
        const int dateLeft = std::clamp(left + chart.BarWidth / 2 - dateWidth / 2, 1, width - 1 - dateWidth);
        // Taken greedily from the left: a date 50 wide at 40 ends at 90, so the next one may begin
        // at 96 or later. Points without a value get dates too.
        if (chart.Dates.empty() || dateLeft >= dateEnd + DateGap) {
            chart.Dates.push_back({i, dateLeft});
            dateEnd = dateLeft + dateWidth;
        }
    }
    return chart;
}
