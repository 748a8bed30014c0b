/*
 * Checks the two calculations behind a group summary: ComputeGroupStatistics, which turns a list
 * of optional whole numbers into counts, mean, deviation, quartiles and extremes, and CountStens,
 * which counts scores by value. Each row of figures_data holds one group with its expected
 * figures, and figures() compares them within a small tolerance. A figure that cannot be computed
 * is an empty optional; here it becomes the number None, so that it fits in a column of doubles.
 */
#include <QTest>
#include <cmath>
#include <optional>
#include <vector>

#include "GroupStatistics.h"

// The figures of "Zestawienie…" against a reference: Python's statistics module
// (mean, stdev, quantiles(method="inclusive"), which is R's type 7 and Excel's
// QUARTILE.INC), computed once and written here.
class TestGroupStatistics : public QObject {
    Q_OBJECT

private slots:
    void figures_data();
    void figures();
    void stensCounted();
};

namespace {

using TValues = std::vector<std::optional<long long>>;
// Stands for a figure the group has not.
constexpr double None = -1e300;

// Gives an absent figure the same value the rows use for it, so presence and value are checked in
// one comparison.
double Or(const std::optional<double>& value)
{
    return value.value_or(None);
}

}  // namespace

// The macro has to stand at global scope, outside the unnamed namespace that holds the type.
Q_DECLARE_METATYPE(TValues)

void TestGroupStatistics::figures_data()
{
    QTest::addColumn<TValues>("values");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("missing");
    QTest::addColumn<double>("mean");
    QTest::addColumn<double>("sd");
    QTest::addColumn<double>("q1");
    QTest::addColumn<double>("median");
    QTest::addColumn<double>("q3");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");

    // Sorted 1, 2, 3, 4: the lower quartile is at position 0.25 * 3 = 0.75, so 1 + 0.75 = 1.75,
    // and the upper at 2.25, so 3.25. The deviation divides by n - 1: the squares sum to 5, and
    // the root of 5 / 3 is 1.291.
    QTest::newRow("even count: quartiles between values")
        << TValues{4, 1, 3, 2} << 4 << 0 << 2.5 << 1.2909944487358056 << 1.75 << 2.5 << 3.25 << 1.0 << 4.0;
    QTest::newRow("six values, unsorted") << TValues{41, 7, 39, 15, 40, 36} << 6 << 0 << 29.666666666666668
                                          << 14.773850773128402 << 20.25 << 37.5 << 39.75 << 7.0 << 41.0;
    // Reaction times of a run: 00,45, 01,02, 00,99 (see tst_measures).
    QTest::newRow("odd count") << TValues{45, 102, 99} << 3 << 0 << 82.0 << 32.07802986469088 << 72.0 << 99.0 << 100.5
                               << 45.0 << 102.0;
    // The same three values as the row before with two gaps added: every figure stays, and only
    // the count of missing values rises to 2.
    QTest::newRow("brak danych counted apart") << TValues{std::nullopt, 45, std::nullopt, 102, 99} << 3 << 2 << 82.0
                                               << 32.07802986469088 << 72.0 << 99.0 << 100.5 << 45.0 << 102.0;
    // With one value n - 1 is 0, so there is no deviation, while quartiles and extremes all equal
    // that value.
    QTest::newRow("one value: no deviation") << TValues{5} << 1 << 0 << 5.0 << None << 5.0 << 5.0 << 5.0 << 5.0 << 5.0;
    QTest::newRow("all equal") << TValues{44, 44, 44, 44} << 4 << 0 << 44.0 << 0.0 << 44.0 << 44.0 << 44.0 << 44.0
                               << 44.0;
    // Sorted -3, 7, 7, 10, 12, 250, 1000: the upper quartile is at position 4.5, halfway from 12
    // to 250, which is 131.
    QTest::newRow("skewed, an outlier") << TValues{-3, 10, 250, 7, 7, 1000, 12} << 7 << 0 << 183.28571428571428
                                        << 371.4151829088818 << 7.0 << 10.0 << 131.0 << -3.0 << 1000.0;
    QTest::newRow("nothing but brak danych")
        << TValues{std::nullopt, std::nullopt} << 0 << 2 << None << None << None << None << None << None << None;
    QTest::newRow("empty group") << TValues{} << 0 << 0 << None << None << None << None << None << None << None;
    // A month of a large laboratory in hundredths of a second: the sum stays exact.
    QTest::newRow("large values") << TValues{9000000000000LL, 9000000000002LL} << 2 << 0 << 9000000000001.0
                                  << std::sqrt(2.0) << 9000000000000.5 << 9000000000001.0 << 9000000000001.5
                                  << 9000000000000.0 << 9000000000002.0;
}

void TestGroupStatistics::figures()
{
    QFETCH(TValues, values);
    const TGroupStatistics statistics = ComputeGroupStatistics(values);
    QFETCH(int, n);
    QFETCH(int, missing);
    QCOMPARE(int(statistics.N), n);
    QCOMPARE(int(statistics.Missing), missing);
    // The equality test comes first and covers None against None. Otherwise the tolerance grows
    // with the expected value, but for values below 1 it stays at 1e-9.
    const auto near = [](double actual, double expected) {
        return actual == expected || std::abs(actual - expected) <= 1e-9 * std::max(1.0, std::abs(expected));
    };
    QFETCH(double, mean);
    QFETCH(double, sd);
    QFETCH(double, q1);
    QFETCH(double, median);
    QFETCH(double, q3);
    QFETCH(double, min);
    QFETCH(double, max);
    // Seventeen digits are enough to tell any two doubles apart in the failure message.
    QVERIFY2(near(Or(statistics.Mean), mean), qPrintable(QString::number(Or(statistics.Mean), 'g', 17)));
    QVERIFY2(near(Or(statistics.StdDev), sd), qPrintable(QString::number(Or(statistics.StdDev), 'g', 17)));
    QVERIFY(near(Or(statistics.LowerQuartile), q1));
    QVERIFY(near(Or(statistics.Median), median));
    QVERIFY(near(Or(statistics.UpperQuartile), q3));
    // The extremes are converted to double here before the comparison, with None again for an
    // absent one.
    QVERIFY(near(statistics.Min ? double(*statistics.Min) : None, min));
    QVERIFY(near(statistics.Max ? double(*statistics.Max) : None, max));
}

void TestGroupStatistics::stensCounted()
{
    // Sten s is counted at index s - 1: the two fives give 2 at index 4, the seven 1 at index 6.
    // The empty entry, 0 and 11 lie outside 1 to 10 and make up the 3 unscored, so 5 + 3 accounts
    // for all 8.
    const std::vector<std::optional<int>> stens{1, 10, 5, 5, std::nullopt, 0, 11, 7};
    const TStenCounts counts = CountStens(stens);
    QCOMPARE(counts.Counts, (std::array<std::size_t, 10>{1, 0, 0, 0, 2, 0, 1, 0, 0, 1}));
    QCOMPARE(counts.Unscored, std::size_t(3));
}

// Plain calculations need no application object or event loop.
QTEST_APPLESS_MAIN(TestGroupStatistics)
#include "tst_groupstatistics.moc"
