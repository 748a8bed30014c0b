/*
 * Builds frames byte by byte, decodes them and compares each measure, as a number in hundredths
 * and as text, with what a data row expects. The frame goes through the test table as a
 * QByteArray, back into a vector, through DecodeFrame and on to MeasureValue; MeasureText is asked
 * only where there is a figure. A second test turns the measures into names and back.
 */
#include <QTest>

#include "Measures.h"
#include "TestFrame.h"

// A run's measures from the frame as the apparatus sends it: exact hundredths, and
// "brak danych" wherever the run has no such figure.
class TestMeasures : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls the _data slot first, then the slot of the same name once per row of its
    // table.
    void valuesOfARun_data();
    void valuesOfARun();
    void namesGoBothWays();
};

namespace {

// The frame must be one that DecodeFrame accepts, as its result is dereferenced straight away.
TTestResults Decoded(const std::vector<std::uint8_t>& frame)
{
    return *DecodeFrame(frame);
}

// Stands for an absent figure in a long long column; it works because no expected figure is
// negative.
constexpr long long None = -1;

}  // namespace

void TestMeasures::valuesOfARun_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("measure");
    QTest::addColumn<long long>("value");  // None: brak danych
    QTest::addColumn<QString>("text");

    const auto bytes = [](const std::vector<std::uint8_t>& frame) {
        return QByteArray(reinterpret_cast<const char*>(frame.data()), qsizetype(frame.size()));
    };
    // Stimuli 00,45, 01,02, none, 00,99: median 99, deviation sqrt((37² + 20² + 17²) / 2) = 32.08.
    const QByteArray run = bytes(TestFrame(4, {{0, 45}, {1, 2}, {0xFF, 0xFF}, {0, 99}}));
    QTest::newRow("time figure") << run << int(TMeasure::Czas) << 25500LL << "255";
    QTest::newRow("errors") << run << int(TMeasure::Bledy) << 10700LL << "107";
    QTest::newRow("correct") << run << int(TMeasure::Poprawne) << 4200LL << "42";
    QTest::newRow("mean as sent") << run << int(TMeasure::SredniCzas) << 82LL << "00,82";
    QTest::newRow("median") << run << int(TMeasure::MedianaCzasu) << 99LL << "00,99";
    // Three answers divide by 2; dividing by 3 would give 26.19 and the text 00,26.
    QTest::newRow("deviation, rounded") << run << int(TMeasure::OdchylenieCzasu) << 32LL << "00,32";
    QTest::newRow("longest") << run << int(TMeasure::NajdluzszyCzas) << 102LL << "01,02";
    QTest::newRow("shortest") << run << int(TMeasure::NajkrotszyCzas) << 45LL << "00,45";
    QTest::newRow("missed") << run << int(TMeasure::Pominiete) << 100LL << "1";
    // Median of 10 and 11 is 10.5: rounded as the stores round it, away from zero.
    const QByteArray halves = bytes(TestFrame(2, {{0, 10}, {0, 11}}));
    QTest::newRow("median between hundredths") << halves << int(TMeasure::MedianaCzasu) << 11LL << "00,11";

    std::vector<std::uint8_t> unreported = TestFrame(2, {{0, 40}, {0, 50}});
    // The answers 40 and 50 would average 45, yet with these two bytes at 0xFF the run has no
    // mean: it is read from the frame, not worked out.
    unreported[321] = unreported[322] = 0xFF;
    QTest::newRow("mean not reported") << bytes(unreported) << int(TMeasure::SredniCzas) << None << "";
    const QByteArray single = bytes(TestFrame(1, {{0, 40}}));
    QTest::newRow("deviation of one") << single << int(TMeasure::OdchylenieCzasu) << None << "";
    // The apparatus reports 00,45 and 01,02 all the same: without an answer they mean nothing.
    const QByteArray silent = bytes(TestFrame(2, {{0xFF, 0xFF}, {0xFF, 0xFF}}));
    for (const TMeasure measure : {TMeasure::SredniCzas, TMeasure::MedianaCzasu, TMeasure::NajdluzszyCzas,
                                   TMeasure::NajkrotszyCzas})
        QTest::addRow("nothing answered: %s", MeasureName(measure).data()) << silent << int(measure) << None << "";
    QTest::newRow("nothing answered: missed") << silent << int(TMeasure::Pominiete) << 200LL << "2";
    QTest::newRow("nothing answered: errors") << silent << int(TMeasure::Bledy) << 10700LL << "107";
}

void TestMeasures::valuesOfARun()
{
    QFETCH(QByteArray, frame);
    QFETCH(int, measure);
    QFETCH(long long, value);
    QFETCH(QString, text);
    const std::vector<std::uint8_t> bytes(frame.begin(), frame.end());
    const std::optional<long long> actual = MeasureValue(Decoded(bytes), TMeasure(measure));
    // Rows without a figure pass on None alone; their text is not compared.
    QCOMPARE(actual.value_or(None), value);
    if (actual)
        QCOMPARE(QString::fromStdString(MeasureText(TMeasure(measure), *actual)), text);
}

void TestMeasures::namesGoBothWays()
{
    for (const TMeasure measure : AllMeasures)
        QCOMPARE(MeasureFromName(MeasureName(measure)), std::optional<TMeasure>(measure));
    // The match is exact: a capital or a trailing space gives no measure.
    QCOMPARE(MeasureFromName("Czas"), std::nullopt);
    QCOMPARE(MeasureFromName("czas "), std::nullopt);
}

QTEST_GUILESS_MAIN(TestMeasures)
#include "tst_measures.moc"
