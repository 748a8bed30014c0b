#include <QTest>

#include <QColor>

#include <functional>
#include <stdexcept>

#include "ChartDrawing.h"
#include "DemoData.h"
#include "TimeText.h"

namespace {

constexpr QRgb White = qRgb(255, 255, 255);
constexpr QRgb Black = qRgb(0, 0, 0);
constexpr QRgb Blue = qRgb(0, 0, 255);
constexpr QRgb Navy = qRgb(0, 0, 128);
constexpr QRgb Red = qRgb(255, 0, 0);

constexpr int W = ChartWidth;
constexpr int H = ChartHeight;
constexpr int Right = W - 1;
constexpr int Bottom = H - 1;

constexpr std::array<int, 4> EighthRows{54, 142, 231, 319};

// Three navy pixels, three white ones, counted from the left edge where the line starts.
QRgb Dotted(int x)
{
    return x / 3 % 2 == 0 ? Navy : White;
}

std::vector<std::string> Rows(int count, const std::string& text)
{
    return std::vector<std::string>(static_cast<std::size_t>(count), text);
}

std::vector<std::string> ToRows(const QStringList& texts)
{
    std::vector<std::string> rows;
    for (const QString& text : texts)
        rows.push_back(text.toStdString());
    return rows;
}

QImage Draw(const std::vector<std::string>& rows, std::string_view mean, std::string_view maxCaption)
{
    QImage image;
    DrawChart(image, rows, mean, maxCaption);
    return image;
}

// One tall bar of 02,50 and 48 short ones of 00,10 whose tops lie on row 349, so that
// the lines run free right of the first bar. Mean 01,00.
QImage ShortBarsChart()
{
    std::vector<std::string> rows = Rows(49, "00,10");
    rows.front() = "02,50";
    return Draw(rows, "01,00", "02,50");
}

// The first few pixels of the given columns and rows that differ from expected(x, y).
QString Mismatches(const QImage& image, const std::vector<int>& columns, const std::vector<int>& rows,
                   const std::function<QRgb(int, int)>& expected)
{
    QStringList found;
    for (const int y : rows)
        for (const int x : columns)
            if (image.pixel(x, y) != expected(x, y) && found.size() < 8)
                found << QStringLiteral("(%1,%2) %3 instead of %4")
                             .arg(x)
                             .arg(y)
                             .arg(QColor(image.pixel(x, y)).name(), QColor(expected(x, y)).name());
    return found.join("; ");
}

std::vector<int> Range(int from, int to)
{
    std::vector<int> values;
    for (int i = from; i < to; ++i)
        values.push_back(i);
    return values;
}

QImage Background()
{
    QImage image(W, H, QImage::Format_RGB32);
    image.fill(White);
    for (int x = 0; x < W; ++x) {
        image.setPixel(x, 0, Black);
        image.setPixel(x, Bottom, Black);
    }
    for (int y = 0; y < H; ++y) {
        image.setPixel(0, y, Black);
        image.setPixel(Right, y, Black);
    }
    return image;
}

QImage Blanked(QImage image, const QRect& box)
{
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            image.setPixel(x, y, White);
    return image;
}

bool HasInk(const QImage& image, const QRect& box)
{
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

}  // namespace

class TestChartDrawing : public QObject {
    Q_OBJECT

private slots:
    void lineRows_data();
    void lineRows();
    void dottedLines();
    void meanLine();
    void bars_data();
    void bars();
    void scaleTexts();
    void failures_data();
    void failures();
    void gapsOfARealRun_data();
    void gapsOfARealRun();
    void nothingAnswered();
    void demoChart_data();
    void demoChart();
};

// Columns clear of texts, mean line and bars: the frame, the ends of the lines, the axis.
// The mean 00,00 lies below the image.
void TestChartDrawing::lineRows_data()
{
    QTest::addColumn<QString>("maxText");
    QTest::addColumn<int>("halfRow");
    QTest::newRow("00,03") << "00,03" << 186;
    QTest::newRow("01,28") << "01,28" << 187;
    QTest::newRow("02,50") << "02,50" << 187;
    QTest::newRow("03,99") << "03,99" << 186;
    QTest::newRow("99,99") << "99,99" << 187;
}

void TestChartDrawing::lineRows()
{
    QFETCH(QString, maxText);
    QFETCH(int, halfRow);
    const QImage image = Draw({"00,01", maxText.toStdString()}, "00,00", maxText.toStdString());
    const std::vector<int> quarterRows{10, 98, halfRow, 275};
    const auto expected = [&](int x, int y) {
        if (x == 35)
            return Black;
        if (std::find(EighthRows.begin(), EighthRows.end(), y) != EighthRows.end())
            return Dotted(x);
        if (std::find(quarterRows.begin(), quarterRows.end(), y) != quarterRows.end())
            return Black;
        return x == 0 || x == Right || y == 0 || y == Bottom ? Black : White;
    };
    const QString mismatches = Mismatches(image, {0, 2, 3, 32, 33, 34, 35, 36, 37, Right}, Range(0, H), expected);
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches));
}

// The dots cover the frame at both ends and their gaps are white; the axis and the first
// bar are drawn over them.
void TestChartDrawing::dottedLines()
{
    const QImage image = ShortBarsChart();
    const auto expected = [](int x, int) {
        if (x == 35)
            return Black;
        return x >= 40 && x < 49 ? Red : Dotted(x);
    };
    const QString mismatches =
        Mismatches(image, Range(0, W), std::vector<int>(EighthRows.begin(), EighthRows.end()), expected);
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches));
}

// Max 02,50, mean 01,00: two blue rows 222 and 223 from x = 38 to the right edge, under
// the first bar only.
void TestChartDrawing::meanLine()
{
    const QImage image = ShortBarsChart();
    const auto expected = [](int x, int y) {
        if (x == 0 || x == 35)
            return Black;
        if (x >= 40 && x < 49)
            return Red;
        if (x >= 38 && (y == 222 || y == 223))
            return Blue;
        return x == Right ? Black : White;
    };
    const QString mismatches = Mismatches(image, Range(0, W), {221, 222, 223, 224}, expected);
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches));
}

// A first bar of the longest time 03,00 reaching the top line on row 10, the others of
// 02,00 with their tops on row 128; every bar stands on the bottom row, over the frame.
void TestChartDrawing::bars_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("width");
    QTest::newRow("49, the last bar cut to x = 568") << 49 << 9;
    QTest::newRow("73, the last bar on x = 544 .. 548") << 73 << 5;
    QTest::newRow("98, the last bar on x = 525 .. 527") << 98 << 3;
}

void TestChartDrawing::bars()
{
    QFETCH(int, count);
    QFETCH(int, width);
    std::vector<std::string> rows = Rows(count, "02,00");
    rows.front() = "03,00";
    const QImage image = Draw(rows, "00,00", "03,00");

    const int pitch = width + 2;
    const auto expected = [&](int x, int y) {
        const int bar = (x - 40) / pitch;
        if ((x - 40) % pitch < width && bar < count && y >= (bar == 0 ? 10 : 128))
            return Red;
        return y == 0 || y == 10 || y == Bottom || x == Right ? Black : White;
    };
    const QString mismatches = Mismatches(image, Range(40, W), {0, 9, 10, 127, 128, 200, 361, Bottom}, expected);
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches));
    const QString longest = Mismatches(image, {40, 39 + width}, Range(0, H),
                                       [](int, int y) { return y == 0 ? Black : y < 10 ? White : Red; });
    QVERIFY2(longest.isEmpty(), qPrintable(longest));
}

// The five texts stand at x = 5 and y = 11, 262, 173, 84, 348, left of the axis; the
// first is the max caption as given.
void TestChartDrawing::scaleTexts()
{
    const QImage image = ShortBarsChart();
    for (const int top : {11, 262, 173, 84, 348})
        QVERIFY2(HasInk(image, QRect(5, top, 30, 12)), qPrintable(QString::number(top)));

    std::vector<std::string> rows = Rows(49, "00,10");
    rows.front() = "02,50";
    const QImage blankCaption = Draw(rows, "01,00", "--,--");
    const QRect firstText(5, 11, 30, 12);
    QVERIFY(blankCaption.copy(firstText) != image.copy(firstText));
    QCOMPARE(Blanked(blankCaption, firstText), Blanked(image, firstText));
}

void TestChartDrawing::failures_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("mean");
    QTest::addColumn<bool>("conversion");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("background");
    const QString valid = "01,00";
    QTest::newRow("empty cell") << QStringList{""} << valid << true << "'' is not a valid integer value"
                                << false;
    QTest::newRow("three-digit seconds") << QStringList{"123,45"} << valid << true
                                         << "',4' is not a valid integer value" << false;
    QTest::newRow("bad cell after a missed one") << QStringList{"-----", "0x,10"} << valid << true
                                                 << "'0x' is not a valid integer value" << false;
    QTest::newRow("mean before any result") << QStringList{"01,00"} << "0" << true
                                            << "'' is not a valid integer value" << true;
}

// Checked on an image never drawn and on one holding an earlier chart.
void TestChartDrawing::failures()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, mean);
    QFETCH(bool, conversion);
    QFETCH(QString, message);
    QFETCH(bool, background);

    const QImage earlier = ShortBarsChart();
    for (const QImage& before : {QImage(), earlier}) {
        QImage image = before;
        try {
            DrawChart(image, ToRows(rows), mean.toStdString(), "02,00");
            QFAIL("no error");
        } catch (const TConversionError& error) {
            QVERIFY(conversion);
            QCOMPARE(QString(error.what()), message);
        } catch (const std::runtime_error& error) {
            QVERIFY(!conversion);
            QCOMPARE(QString(error.what()), message);
        }
        if (background)
            QCOMPARE(image, Background());
        else
            QCOMPARE(image, before);
    }
}

// A stimulus without an answer leaves its slot as a zero-length bar would, and a mean the
// apparatus did not report draws no line, as a mean of zero (below the image) would; the
// scale comes from the answered stimuli.
void TestChartDrawing::gapsOfARealRun_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("mean");
    QTest::addColumn<QStringList>("sameAsRows");
    QTest::addColumn<QString>("sameAsMean");
    QTest::newRow("missed stimuli") << QStringList{"-----", "02,50", "-----", "00,10", "01,00", "-----"} << "01,00"
                                    << QStringList{"00,00", "02,50", "00,00", "00,10", "01,00", "00,00"} << "01,00";
    QTest::newRow("mean not reported") << QStringList{"02,50", "00,10"} << "--,--" << QStringList{"02,50", "00,10"}
                                       << "00,00";
    QTest::newRow("both") << QStringList{"02,50", "-----"} << "--,--" << QStringList{"02,50", "00,00"} << "00,00";
}

void TestChartDrawing::gapsOfARealRun()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, mean);
    QFETCH(QStringList, sameAsRows);
    QFETCH(QString, sameAsMean);
    const QImage drawn = Draw(ToRows(rows), mean.toStdString(), "02,50");
    const QImage same = Draw(ToRows(sameAsRows), sameAsMean.toStdString(), "02,50");
    QCOMPARE(Mismatches(drawn, Range(0, W), Range(0, H), [&](int x, int y) { return same.pixel(x, y); }), QString());
}

// Without an answered stimulus above zero: the field, its frame, the axis and "00,00".
void TestChartDrawing::nothingAnswered()
{
    for (const QStringList& rows : {QStringList{"-----", "-----"}, QStringList{"00,00", "-----"}, QStringList{}}) {
        const QImage image = Draw(ToRows(rows), "--,--", "--,--");
        QImage expected = Background();
        for (int y = 0; y < H; ++y)
            expected.setPixel(35, y, Black);
        const QRect zeroText(5, H - 15, 28, 13);
        QCOMPARE(Blanked(image, zeroText), Blanked(expected, zeroText));
        QVERIFY(HasInk(image, zeroText));
    }
}

void TestChartDrawing::demoChart_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<quint32>("seed");
    QTest::newRow("49") << 49 << 1u;
    QTest::newRow("73") << 73 << 2u;
    QTest::newRow("98") << 98 << 3u;
    QTest::newRow("98, another seed") << 98 << 4u;
}

// Every cell and the labels of demonstration data convert, and the mean line lies at or
// between the tops of the longest and the shortest bar.
void TestChartDrawing::demoChart()
{
    QFETCH(int, count);
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    const TDemoData data = GenerateDemoData(count, random);
    QImage image(10, 10, QImage::Format_ARGB32);
    DrawChart(image, data.Rows, data.Labels.MeanText, data.Labels.MaxText);
    QCOMPARE(image.size(), QSize(W, H));
    QCOMPARE(image.format(), QImage::Format_RGB32);

    int longestTop = H;
    int shortestTop = 0;
    for (int x = 40; x < W; ++x) {
        if (image.pixel(x, Bottom) != Red)
            continue;
        int top = Bottom;
        while (image.pixel(x, top - 1) == Red)
            --top;
        longestTop = std::min(longestTop, top);
        shortestTop = std::max(shortestTop, top);
    }
    QCOMPARE(longestTop, 10);
    int meanTop = 0;
    while (meanTop < H && image.pixel(38, meanTop) != Blue)
        ++meanTop;
    QVERIFY2(meanTop >= longestTop && meanTop <= shortestTop + 1,
             qPrintable(QStringLiteral("mean %1, bar tops %2 .. %3").arg(meanTop).arg(longestTop).arg(shortestTop)));
}

QTEST_MAIN(TestChartDrawing)
#include "tst_chartdrawing.moc"
