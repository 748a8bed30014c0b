/*
 * Checks the demo results and their maximum, minimum and mean labels. Generated rows are tested
 * for form and range and then read back into numbers, from which the labels are recomputed
 * independently. Another test fixes the order in which random numbers are drawn, and a table of
 * handmade rows pins the summary, above all that the mean is cut off and not rounded.
 */
#include <QTest>

#include <QRegularExpression>

#include <algorithm>
#include <set>

#include "DemoData.h"
#include "TimeText.h"

class TestDemoData : public QObject {
    Q_OBJECT

private slots:
    void generatedRows_data();
    void generatedRows();
    void secondsDrawnBeforeHundredths();
    void summary_data();
    void summary();
};

void TestDemoData::generatedRows_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("clockSeeded");
    QTest::newRow("49") << 49 << false;
    QTest::newRow("73") << 73 << false;
    QTest::newRow("98") << 98 << false;
    QTest::newRow("98 seeded from the clock") << 98 << true;
}

// Seconds 00 .. 03, hundredths 01 .. 99, and labels that agree with the rows.
void TestDemoData::generatedRows()
{
    QFETCH(int, count);
    QFETCH(bool, clockSeeded);
    // Seeding with the count makes these rows repeatable, while the clock-seeded case may see
    // different data on each run.
    QRandomGenerator random = clockSeeded ? ClockSeededRandom() : QRandomGenerator(quint32(count));
    const TDemoData data = GenerateDemoData(count, random);
    QCOMPARE(int(data.Rows.size()), count);

    const QRegularExpression timeText("^0[0-3],(0[1-9]|[1-9][0-9])$");
    std::vector<int> values;
    std::set<char> seconds;
    for (const std::string& row : data.Rows) {
        // A malformed row ends the test here, so the reads below see only text of the checked
        // form.
        QVERIFY2(timeText.match(QString::fromStdString(row)).hasMatch(), row.c_str());
        values.push_back(ReadTimeText(row));
        seconds.insert(row[1]);
    }
    // The four seconds digits are demanded only for fixed seeds; a clock seed could miss one by
    // chance and fail the test at random.
    if (!clockSeeded)
        QCOMPARE(int(seconds.size()), 4);

    const auto [smallest, largest] = std::minmax_element(values.begin(), values.end());
    int sum = 0;
    for (const int value : values)
        sum += value;
    QCOMPARE(data.Labels.MaxText, FormatTime(*largest));
    QCOMPARE(data.Labels.MinText, FormatTime(*smallest));
    // Times are whole hundredths and this is an integer division, so the label has to drop the
    // fraction too.
    QCOMPARE(data.Labels.MeanText, FormatTime(sum / count));
}

void TestDemoData::secondsDrawnBeforeHundredths()
{
    QRandomGenerator random(7);
    // The same seed replays the same sequence. bounded(4) gives 0 to 3 and bounded(99) gives 0 to
    // 98, hence the + 1. A swapped order or an extra draw would put the two generators out of
    // step.
    QRandomGenerator reference(7);
    for (const std::string& row : GenerateDemoData(49, random).Rows) {
        const int seconds = int(reference.bounded(4));
        const int hundredths = int(reference.bounded(99)) + 1;
        QCOMPARE(ReadTimeText(row), MakeTime(seconds, hundredths));
    }
}

void TestDemoData::summary_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("maxText");
    QTest::addColumn<QString>("minText");
    QTest::addColumn<QString>("meanText");

    // 1 + 399 + 210 and 46 times 200 make 9810 hundredths; divided by 49 that is 200.2, shown as
    // 02,00.
    QStringList fortyNine{"00,01", "03,99", "02,10"};
    while (fortyNine.size() < 49)
        fortyNine << "02,00";
    QTest::newRow("49 summing to 9810") << fortyNine << "03,99" << "00,01" << "02,00";
    QTest::newRow("mean truncated, 1.5") << QStringList{"00,01", "00,02"} << "00,02" << "00,01" << "00,01";
    QTest::newRow("mean truncated, 2.67") << QStringList{"00,02", "00,03", "00,03"} << "00,03" << "00,02"
                                          << "00,02";
    QTest::newRow("one row") << QStringList{"01,07"} << "01,07" << "01,07" << "01,07";
}

void TestDemoData::summary()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, maxText);
    QFETCH(QString, minText);
    QFETCH(QString, meanText);
    std::vector<std::string> texts;
    for (const QString& row : rows)
        texts.push_back(row.toStdString());
    const TDemoLabels labels = SummariseDemoRows(texts);
    QCOMPARE(QString::fromStdString(labels.MaxText), maxText);
    QCOMPARE(QString::fromStdString(labels.MinText), minText);
    QCOMPARE(QString::fromStdString(labels.MeanText), meanText);
}

QTEST_APPLESS_MAIN(TestDemoData)
#include "tst_demodata.moc"
