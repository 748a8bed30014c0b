/*
 * Lays out charts of fixed size from small lists of dated values and checks the resulting pixel
 * geometry, without drawing anything. The slots go through one helper, which fills in the size and
 * the width of a date, so a case states just its points, its band and whether the values are times
 * or counts. Where a slot has a matching data slot, Qt Test runs it once per row. Expected
 * positions are mostly expressed through the chart's own Row and Lefts, so they follow the layout
 * constants instead of repeating them.
 */
#include <QTest>

#include "ProgressChartLayout.h"

// Where the chart of a subject's runs puts its bars, band, scale and dates.
class TestProgressChartLayout : public QObject {
    Q_OBJECT

private slots:
    void barsFollowTheDates();
    void barsNeverHideOneAnother_data();
    void barsNeverHideOneAnother();
    void scale_data();
    void scale();
    void band_data();
    void band();
    void datesDoNotOverlap();
    void nothingToDraw();
};

namespace {

// The expectations below use W and H directly, so the size can change, but the rows picked to
// crowd the chart (300 bars, 40 dates) must still be too many for it.
constexpr int W = 569;
constexpr int H = 363;
constexpr int DateWidth = 44;
constexpr long long Day = 24 * 3600;

// By default there is no band and the values are times in hundredths of a second; a case for
// counts has to pass false for seconds.
TProgressChartGeometry LayOut(const std::vector<TProgressPoint>& points,
                              const std::optional<TProgressBand>& band = std::nullopt, bool seconds = true)
{
    return LayOutProgressChart(points, band, seconds, W, H, DateWidth);
}

}  // namespace

void TestProgressChartLayout::barsFollowTheDates()
{
    // Days 0, 10 and 40: the second bar a quarter of the way along, a run without the
    // measure keeps its place and draws no bar.
    const TProgressChartGeometry chart = LayOut(
        {{0, 45}, {10 * Day, std::nullopt}, {40 * Day, 60}, {30 * Day + 40 * Day, 50}});
    // Lefts has one entry per point, with or without a value, so its indexes match the input; Bars
    // holds just the points that have a value.
    QCOMPARE(chart.Lefts.size(), std::size_t(4));
    const int first = chart.Lefts.front();
    const int last = chart.Lefts.back();
    QCOMPARE(first, ChartFirstBarLeft);
    QCOMPARE(last + chart.BarWidth, W - 4);
    // The last point lies on day 70, so day 10 is 10/70 = 1/7 of the way and day 40 is 4/7. One
    // pixel of tolerance absorbs the rounding of the integer division.
    QVERIFY(std::abs(chart.Lefts[1] - (first + (last - first) / 7)) <= 1);
    QVERIFY(std::abs(chart.Lefts[2] - (first + (last - first) * 4 / 7)) <= 1);
    // Point 1 has no value, so the bar at index 1 belongs to point 2 and the two indexes differ
    // from there on.
    QCOMPARE(chart.Bars.size(), std::size_t(3));
    QCOMPARE(chart.Bars[1].Left, chart.Lefts[2]);
    // Bars stand on the baseline above the dates, their tops on the scale.
    for (const TChartRect& bar : chart.Bars) {
        QCOMPARE(bar.Bottom, H - ProgressDateStrip);
        QCOMPARE(bar.Right - bar.Left, chart.BarWidth);
    }
    QCOMPARE(chart.Bars[1].Top, chart.Row(60));
    // Rows count downwards from the top, so the greater value has the smaller row.
    QVERIFY(chart.Row(60) < chart.Row(45));
}

void TestProgressChartLayout::barsNeverHideOneAnother_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<long long>("step");  // seconds between runs
    QTest::newRow("three retests in an hour, then a month") << 4 << 1200LL;
    QTest::newRow("all at one moment") << 5 << 0LL;
    QTest::newRow("more runs than pixels for bars") << 300 << 60LL;
    QTest::newRow("one run") << 1 << 0LL;
}

void TestProgressChartLayout::barsNeverHideOneAnother()
{
    QFETCH(int, count);
    QFETCH(long long, step);
    std::vector<TProgressPoint> points;
    for (int i = 0; i < count; ++i)
        points.push_back({i * step, 40 + i % 7});
    // Moves the last of four runs a month away: moments 0, 1200 and 2400 seconds then fall almost
    // on one pixel and have to be pushed apart.
    if (count == 4)
        points.back().Moment = 30 * Day;
    const TProgressChartGeometry chart = LayOut(points);
    QCOMPARE(chart.Lefts.size(), std::size_t(count));
    QVERIFY(chart.BarWidth >= 1);
    QVERIFY(chart.Lefts.front() >= ChartFirstBarLeft);
    QVERIFY(chart.Lefts.back() + chart.BarWidth <= W - 4);
    // Neighbours must keep a bar and two pixels between their left edges, or an equal share of the
    // width if that is less. With 300 runs the share is at most 565 / 300 = 1 pixel, so the bars
    // may overlap, yet each still starts at a column of its own.
    for (std::size_t i = 1; i < chart.Lefts.size(); ++i)
        QVERIFY2(
            chart.Lefts[i] >= chart.Lefts[i - 1] + std::min(chart.BarWidth + 2, (W - 4 - ChartFirstBarLeft) / count),
            qPrintable(
                QString("bar %1 at %2, the one before at %3").arg(i).arg(chart.Lefts[i]).arg(chart.Lefts[i - 1])));
}

void TestProgressChartLayout::scale_data()
{
    QTest::addColumn<bool>("seconds");
    QTest::addColumn<long long>("greatest");
    QTest::addColumn<long long>("max");
    // Texts run from the top of the scale down. The top is four equal steps: 47 needs steps of 12
    // and gives 48, while 120 divides evenly and stays.
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("times: four hundredths")
        << true << 47LL << 48LL << QStringList{"00,48", "00,36", "00,24", "00,12", "00,00"};
    QTest::newRow("times: exact") << true << 120LL << 120LL << QStringList{"01,20", "00,90", "00,60", "00,30", "00,00"};
    // Errors: 5 of them; the quarters are whole errors.
    QTest::newRow("counts: four whole ones") << false << 500LL << 800LL << QStringList{"8", "6", "4", "2", "0"};
    // Counts are scaled by 100 as well, so a step must be a multiple of 100: a greatest value of 1
    // error gives 4 steps of 1.
    QTest::newRow("counts: one") << false << 100LL << 400LL << QStringList{"4", "3", "2", "1", "0"};
}

void TestProgressChartLayout::scale()
{
    QFETCH(bool, seconds);
    QFETCH(long long, greatest);
    QFETCH(long long, max);
    QFETCH(QStringList, texts);
    // The greatest value comes last and the first is half of it, so the scale has to be found from
    // all points and not from the first.
    const TProgressChartGeometry chart = LayOut({{0, greatest / 2}, {Day, greatest}}, std::nullopt, seconds);
    QCOMPARE(chart.Max, max);
    QStringList shown;
    for (const TScaleText& text : chart.ScaleTexts)
        shown << QString::fromStdString(text.Text);
    QCOMPARE(shown, texts);
    // The lines of the reaction-time chart: max at the top, quarters solid, eighths dotted.
    QCOMPARE(chart.QuarterRows[0], 10);
    // Index 2 is the middle line, half of the maximum, so it must agree with the mapping used for
    // bars.
    QCOMPARE(chart.QuarterRows[2], chart.Row(max / 2));
    QVERIFY(chart.EighthRows[0] > chart.QuarterRows[1] && chart.EighthRows[0] < chart.Baseline);
}

void TestProgressChartLayout::band_data()
{
    QTest::addColumn<long long>("low");  // -1: open
    QTest::addColumn<long long>("high");
    QTest::addColumn<long long>("max");
    QTest::newRow("inside the scale") << 30LL << 40LL << 48LL;
    QTest::newRow("open below: down to zero") << -1LL << 40LL << 48LL;
    QTest::newRow("open above: up to the top") << 30LL << -1LL << 48LL;
    // The runs reach just 47, so here the upper limit decides: 70 needs steps of 18, which makes
    // 72.
    QTest::newRow("above every run: the scale grows") << 50LL << 70LL << 72LL;
}

void TestProgressChartLayout::band()
{
    QFETCH(long long, low);
    QFETCH(long long, high);
    QFETCH(long long, max);
    // Turns the -1 of the data rows into an open end, since the columns hold plain numbers.
    const auto end = [](long long value) { return value < 0 ? std::nullopt : std::optional<long long>(value); };
    const TProgressChartGeometry chart = LayOut({{0, 35}, {Day, 47}}, TProgressBand{end(low), end(high)});
    QCOMPARE(chart.Max, max);
    QVERIFY(chart.Band);
    QCOMPARE(chart.Band->Left, ChartAxisColumn + 1);
    QCOMPARE(chart.Band->Right, W - 1);
    QCOMPARE(chart.Band->Top, high < 0 ? chart.Row(max) : chart.Row(high));
    // One is added because the bottom edge is exclusive, so the row of the lower limit itself
    // belongs to the band.
    QCOMPARE(chart.Band->Bottom, low < 0 ? chart.Baseline : chart.Row(low) + 1);
}

void TestProgressChartLayout::datesDoNotOverlap()
{
    std::vector<TProgressPoint> points;
    for (int i = 0; i < 40; ++i)
        points.push_back({i * Day, 45});
    const TProgressChartGeometry chart = LayOut(points);
    QVERIFY(!chart.Dates.empty());
    QCOMPARE(chart.Dates.front().Point, std::size_t(0));
    // Forty dates of 44 pixels would need 1760 of the 569 available, so some have to be left out,
    // while the first one stays.
    QVERIFY(chart.Dates.size() < points.size());
    for (std::size_t i = 1; i < chart.Dates.size(); ++i) {
        QVERIFY(chart.Dates[i].Point > chart.Dates[i - 1].Point);
        QVERIFY(chart.Dates[i].Left >= chart.Dates[i - 1].Left + DateWidth);
    }
    QVERIFY(chart.Dates.back().Left + DateWidth <= W - 1);
    // Under its own bar.
    const TProgressDate& date = chart.Dates[1];
    QVERIFY(date.Left <= chart.Lefts[date.Point] && chart.Lefts[date.Point] < date.Left + DateWidth);
}

void TestProgressChartLayout::nothingToDraw()
{
    // No points at all, and points without a value above zero, both count as empty, yet the scale
    // texts must still be there down to the zero at index 4.
    for (const std::vector<TProgressPoint>& points :
         {std::vector<TProgressPoint>{}, std::vector<TProgressPoint>{{0, std::nullopt}, {Day, 0}}}) {
        const TProgressChartGeometry chart = LayOut(points);
        QVERIFY(chart.IsEmpty());
        QVERIFY(chart.Bars.empty());
        QCOMPARE(chart.ScaleTexts[4].Text, std::string("00,00"));
    }
}

QTEST_APPLESS_MAIN(TestProgressChartLayout)
#include "tst_progresschartlayout.moc"
