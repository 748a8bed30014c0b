/*
 * Checks the chart's arithmetic against fixed pixel numbers, without drawing anything. The layout
 * tests call LayOutChart for one chart size and compare the rectangles, rows and labels it
 * returns, mostly as strings made by the Text overloads so that failures are readable. A value
 * becomes a row by scaling the largest value to 353 pixels, rounding, and subtracting from the
 * bottom, which is why the rounding of ties has a test of its own. A function ending in _data
 * fills the table over which Qt Test runs the function of the same name, once per row.
 */
#include <QTest>

#include <stdexcept>

#include "ChartScale.h"

Q_DECLARE_METATYPE(std::vector<TChartValue>)

namespace {

// The expected rows and left edges below are worked out for this size; changing either number
// means recomputing them.
constexpr int W = 569;
constexpr int H = 363;

// Readable forms, so that a failing comparison shows the numbers.
QString Text(const std::array<int, 4>& rows)
{
    return QStringLiteral("%1 %2 %3 %4").arg(rows[0]).arg(rows[1]).arg(rows[2]).arg(rows[3]);
}

QString Text(const TChartRect& rect)
{
    return QStringLiteral("[%1,%2)x[%3,%4)").arg(rect.Left).arg(rect.Right).arg(rect.Top).arg(rect.Bottom);
}

QStringList Text(const std::array<TScaleText, 5>& texts)
{
    QStringList list;
    for (const TScaleText& text : texts)
        list << QStringLiteral("%1 %2").arg(text.Top).arg(QString::fromStdString(text.Text));
    return list;
}

}  // namespace

class TestChartScale : public QObject {
    Q_OBJECT

private slots:
    void roundHalfEven_data();
    void roundHalfEven();
    void lineRows_data();
    void lineRows();
    void scaleTexts_data();
    void scaleTexts();
    void bars_data();
    void bars();
    void meanRow();
    void missedStimulusLeavesItsSlot();
    void nothingToScale_data();
    void nothingToScale();
};

void TestChartScale::roundHalfEven_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<qlonglong>("rounded");
    QTest::newRow("0.5") << 0.5 << 0LL;
    QTest::newRow("1.5") << 1.5 << 2LL;
    // Ties go to the even neighbour: 62.5 falls to 62, 187.5 rises to 188 and -2.5 gives -2, where
    // rounding half away from zero would give 63, 188 and -3.
    QTest::newRow("62.5") << 62.5 << 62LL;
    QTest::newRow("176.5") << 176.5 << 176LL;
    QTest::newRow("187.5") << 187.5 << 188LL;
    QTest::newRow("-2.5") << -2.5 << -2LL;
    QTest::newRow("272.25") << 272.25 << 272LL;
    QTest::newRow("90.75") << 90.75 << 91LL;
}

void TestChartScale::roundHalfEven()
{
    QFETCH(double, x);
    QFETCH(qlonglong, rounded);
    QCOMPARE(RoundHalfEven(x), rounded);
}

// Every line but the half one lands on the same row whatever max is; the half line's
// exact product is 176.5 and only the extended-precision product decides its row
// (3, 398, 399: slightly above, where a double product would give 187; 128: exactly on
// it, the tie going to the even 176).
void TestChartScale::lineRows_data()
{
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("halfRow");
    QTest::newRow("1") << 1 << 187;
    QTest::newRow("3") << 3 << 186;
    QTest::newRow("7") << 7 << 186;
    QTest::newRow("128") << 128 << 187;
    QTest::newRow("250") << 250 << 187;
    QTest::newRow("398") << 398 << 186;
    QTest::newRow("399") << 399 << 186;
    QTest::newRow("9999") << 9999 << 187;
}

void TestChartScale::lineRows()
{
    QFETCH(int, max);
    QFETCH(int, halfRow);
    // A product that rounds to 176 gives row 363 - 176 = 187; one just above the tie rounds to 177
    // and gives 186.
    QCOMPARE(ChartRow(H, ChartScale(H, max), max, 2), halfRow);

    // The largest value stands between two smaller ones, so Max has to come from comparing and not
    // from a position.
    const TChartGeometry chart = LayOutChart({max / 2, max, 0}, "", W, H);
    QCOMPARE(chart.Max, max);
    // Rows count down from the top: 3/8 of 353 is 132.375, rounded to 132, and 363 - 132 = 231.
    QCOMPARE(Text(chart.EighthRows), "319 231 142 54");
    // The order is the full line first, then one, two and three quarters, not top to bottom.
    QCOMPARE(Text(chart.QuarterRows), QStringLiteral("10 275 %1 98").arg(halfRow));
}

void TestChartScale::scaleTexts_data()
{
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("quarter");
    QTest::addColumn<QString>("half");
    QTest::addColumn<QString>("threeQuarters");
    // 62.5 and 187.5, 99.5 and 298.5 go to the even neighbour.
    QTest::newRow("250") << 250 << "00,62" << "01,25" << "01,88";
    QTest::newRow("398") << 398 << "01,00" << "01,99" << "02,98";
    // A quarter of 1 rounds down and the half is a tie going to 0, so both show 00,00, while 0.75
    // rounds up to 00,01.
    QTest::newRow("1") << 1 << "00,00" << "00,00" << "00,01";
}

void TestChartScale::scaleTexts()
{
    QFETCH(int, max);
    QFETCH(QString, quarter);
    QFETCH(QString, half);
    QFETCH(QString, threeQuarters);
    const TChartGeometry chart = LayOutChart({max}, "--,--", W, H);
    // The text passed in appears unchanged as the top label. Label positions do not follow the
    // rounding of the lines: the half label stays at 173 although its line is at 187 for 250 and
    // at 186 for 398.
    const QStringList expected{"11 --,--", "262 " + quarter, "173 " + half, "84 " + threeQuarters,
                               "348 00,00"};
    QCOMPARE(Text(chart.ScaleTexts), expected);
}

void TestChartScale::bars_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("lastLeft");
    // The last left edge is 40 + (count - 1) * (width + 2), for 49 bars 40 + 48 * 11 = 568.
    QTest::newRow("49") << 49 << 9 << 568;
    QTest::newRow("73") << 73 << 5 << 544;
    QTest::newRow("98") << 98 << 3 << 525;
}

void TestChartScale::bars()
{
    QFETCH(int, count);
    QFETCH(int, width);
    QFETCH(int, lastLeft);
    std::vector<TChartValue> values(static_cast<std::size_t>(count), 100);
    // 250 sets the scale. The 100s then measure 141.2 pixels, so their top is 363 - 141 = 222, and
    // the final 1 measures 1.412, a bar one row high.
    values.front() = 250;
    values.back() = 1;
    const TChartGeometry chart = LayOutChart(values, "", W, H);
    QCOMPARE(chart.BarWidth, width);
    QCOMPARE(chart.Pitch, width + 2);
    QCOMPARE(chart.Bars.size(), values.size());
    QCOMPARE(Text(chart.Bars.front()), Text(TChartRect{40, 10, 40 + width, H}));
    QCOMPARE(Text(chart.Bars[1]), Text(TChartRect{40 + width + 2, 222, 40 + 2 * width + 2, H}));
    QCOMPARE(Text(chart.Bars.back()), Text(TChartRect{lastLeft, H - 1, lastLeft + width, H}));
}

void TestChartScale::meanRow()
{
    const TChartGeometry chart = LayOutChart({250}, "", W, H);
    QCOMPARE(chart.MeanRow(100), 222);
    QCOMPARE(chart.MeanRow(250), 10);
    // Zero lands on H itself, the exclusive bottom edge of the bars.
    QCOMPARE(chart.MeanRow(0), H);
}

// A stimulus without an answer draws no bar; the others keep their places and the scale
// comes from the answered ones.
void TestChartScale::missedStimulusLeavesItsSlot()
{
    const TChartGeometry all = LayOutChart({250, 100, 100}, "", W, H);
    const TChartGeometry missed = LayOutChart({250, std::nullopt, 100, std::nullopt}, "", W, H);
    QCOMPARE(missed.Max, 250);
    QCOMPARE(missed.Bars.size(), std::size_t(2));
    QCOMPARE(Text(missed.Bars[0]), Text(TChartRect{40, 10, 40 + missed.BarWidth, H}));
    // Bars holds answered stimuli only, so its index is not the slot: entry 1 is the third
    // stimulus and starts two pitches in.
    QCOMPARE(missed.Bars[1].Left, 40 + 2 * missed.Pitch);
    // Only the tops are compared with the other chart, since three and four values may give
    // different pitches.
    QCOMPARE(missed.Bars[1].Top, all.Bars[2].Top);
}

// max starts at 0 and only a larger value replaces it: without an answered stimulus
// above zero there is no scale.
void TestChartScale::nothingToScale_data()
{
    QTest::addColumn<std::vector<TChartValue>>("values");
    QTest::newRow("no values") << std::vector<TChartValue>{};
    QTest::newRow("all zero") << std::vector<TChartValue>{0, 0, 0};
    QTest::newRow("negative") << std::vector<TChartValue>{-5, 0};
    QTest::newRow("none answered") << std::vector<TChartValue>{std::nullopt, std::nullopt};
}

void TestChartScale::nothingToScale()
{
    QFETCH(std::vector<TChartValue>, values);
    const TChartGeometry chart = LayOutChart(values, "", W, H);
    QVERIFY(chart.IsEmpty());
    QVERIFY(chart.Bars.empty());
    // The zero label can be had without a layout, on the same row as in scaleTexts.
    QCOMPARE(ChartZeroText(H).Top, 348);
}

QTEST_APPLESS_MAIN(TestChartScale)
#include "tst_chartscale.moc"
