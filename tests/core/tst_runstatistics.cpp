/*
 * Checks the figures derived from one run's times: how many stimuli were answered or missed, the
 * median, the sample deviation, and the conversion of a summary time to hundredths. The data rows
 * use negative numbers for a figure that must be absent, and the test slots turn them into checks
 * on the optional.
 */
#include <QTest>

#include "RunStatistics.h"

class TestRunStatistics : public QObject {
    Q_OBJECT

private slots:
    void statistics_data();
    void statistics();
    void summaryHundredths_data();
    void summaryHundredths();
};

using Records = QList<QPair<int, int>>;

void TestRunStatistics::statistics_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<Records>("records");
    QTest::addColumn<int>("answered");
    QTest::addColumn<int>("missed");
    QTest::addColumn<double>("median");  // negative: none
    QTest::addColumn<double>("stdDev");  // negative: none

    const QPair<int, int> none{0xFF, 0xFF};
    QTest::newRow("no stimuli") << 0 << Records{} << 0 << 0 << -1.0 << -1.0;
    // For a stimulus a single 0xFF in either byte makes the answer missing; summary times further
    // down follow a different rule.
    QTest::newRow("all missed, either byte") << 3 << Records{none, {0xFF, 5}, {5, 0xFF}} << 0 << 3 << -1.0 << -1.0;
    // One answer has a median but no sample deviation, which divides by the number of answers less
    // one.
    QTest::newRow("one answered") << 2 << Records{{0, 45}, none} << 1 << 1 << 45.0 << -1.0;
    // The times are out of order on purpose, so the median has to sort: 10, 20, 30 give 20, and
    // the deviation is sqrt(200 / 2) = 10.
    QTest::newRow("odd count, unsorted") << 3 << Records{{0, 30}, {0, 10}, {0, 20}} << 3 << 0 << 20.0 << 10.0;
    // Sample deviation: sqrt(500 / 3).
    QTest::newRow("even count around a miss")
        << 5 << Records{{0, 10}, {0, 20}, none, {0, 40}, {0, 30}} << 4 << 1 << 25.0 << 12.909944487358056;
    QTest::newRow("zero is an answer") << 2 << Records{{0, 0}, {0, 0}} << 2 << 0 << 0.0 << 0.0;
    // Bytes are taken as they came: (1,150) is 250 hundredths.
    QTest::newRow("hundredths byte above 99") << 2 << Records{{1, 150}, {2, 0}} << 2 << 0 << 225.0 << 35.35533905932738;
    QTest::newRow("seconds above 99") << 1 << Records{{254, 99}} << 1 << 0 << 25499.0 << -1.0;
}

void TestRunStatistics::statistics()
{
    QFETCH(int, count);
    // The alias is needed because the comma inside QPair<int, int> would split the macro's
    // arguments.
    QFETCH(Records, records);
    QFETCH(int, answered);
    QFETCH(int, missed);
    QFETCH(double, median);
    QFETCH(double, stdDev);

    TTestResults results;
    results.StimulusCount = std::uint8_t(count);
    for (const auto& [seconds, hundredths] : records)
        results.Times.push_back({std::uint8_t(seconds), std::uint8_t(hundredths)});

    const TRunStatistics statistics = ComputeStatistics(results);
    QCOMPARE(statistics.Answered, answered);
    QCOMPARE(statistics.Missed, missed);
    // Tests presence first, so the optional is read just when the row expects a value; zero counts
    // as present.
    QCOMPARE(statistics.Median.has_value(), median >= 0);
    if (median >= 0)
        QCOMPARE(*statistics.Median, median);
    QCOMPARE(statistics.StdDev.has_value(), stdDev >= 0);
    if (stdDev >= 0)
        QCOMPARE(*statistics.StdDev, stdDev);
}

void TestRunStatistics::summaryHundredths_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("hundredths");
    QTest::addColumn<int>("expected");  // -1: not reported

    QTest::newRow("ordinary") << 0 << 44 << 44;
    QTest::newRow("hundredths as they came") << 1 << 150 << 250;
    // A summary time is missing when both bytes are 0xFF. With one of them it is still counted,
    // here 255 * 100 + 10 = 25510.
    QTest::newRow("one byte 0xFF is still a time") << 255 << 10 << 25510;
    QTest::newRow("not reported") << 255 << 255 << -1;
}

void TestRunStatistics::summaryHundredths()
{
    QFETCH(int, seconds);
    QFETCH(int, hundredths);
    QFETCH(int, expected);
    const std::optional<int> time = SummaryHundredths({std::uint8_t(seconds), std::uint8_t(hundredths)});
    // No real time is negative, so -1 can stand for an empty result.
    QCOMPARE(time.value_or(-1), expected);
}

QTEST_APPLESS_MAIN(TestRunStatistics)
#include "tst_runstatistics.moc"
