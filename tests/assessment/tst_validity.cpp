/*
 * Feeds lists of reaction times through the assessment and checks the counts, the listed stimuli,
 * the reasons for doubt, the change between the first and last third, and the Polish wording built
 * from them. A row writes its times as plain integers in hundredths of a second; Times turns them
 * into optionals, AssessValidity makes a TValidity of them, and the text functions read that.
 * Thresholds travel the same way, an empty list standing for the defaults. One slot starts from a
 * decoded frame instead and expects the same result as from a plain list, and the last checks the
 * ranges allowed for the thresholds themselves.
 */
#include <QTest>

#include <climits>

#include "TestFrame.h"
#include "Validity.h"

// Whether a run can be trusted, on the boundaries a laboratory's thresholds draw, and the
// words a psychologist reads about it.
class TestValidity : public QObject {
    Q_OBJECT

private slots:
    void assess_data();
    void assess();
    void thirds_data();
    void thirds();
    void texts_data();
    void texts();
    void fromFrame();
    void thresholdProblems_data();
    void thresholdProblems();
};

namespace {

// Zero cannot mark a missed stimulus, because 00,00 is an answer and counts as an anticipation.
constexpr int Missed = -1;
// A change may be negative or zero, as in the rows with -100 and 0, so "no change could be
// computed" needs a value far outside them.
constexpr int None = INT_MIN;

// Hundredths in table order, Missed for a stimulus without an answer.
std::vector<std::optional<int>> Times(const QList<int>& hundredths)
{
    std::vector<std::optional<int>> times;
    for (const int time : hundredths)
        times.push_back(time == Missed ? std::nullopt : std::optional<int>(time));
    return times;
}

QList<int> Repeated(int count, int time)
{
    // The parentheses matter: QList<int>{count, time} would be a list of two numbers, not count
    // copies of time.
    return QList<int>(count, time);
}

// Below, anticipations, factor, lapse %, missed %; empty for the defaults.
TValidityThresholds Thresholds(const QList<int>& values)
{
    // A list that is not empty must hold all five values, since each is read by its index without
    // a check of the length.
    if (values.isEmpty())
        return {};
    return {values[0], values[1], values[2], values[3], values[4]};
}

// Brings stimulus numbers to the type of the table columns, so that QCOMPARE gets the same type on
// both sides.
QList<int> Listed(const std::vector<int>& numbers)
{
    return QList<int>(numbers.begin(), numbers.end());
}

// "A", "L", "M" for each reason, in their order.
QString Letters(const std::vector<TDoubtReason>& reasons)
{
    QString letters;
    for (const TDoubtReason reason : reasons)
        letters += reason == TDoubtReason::Anticipations ? "A" : reason == TDoubtReason::Lapses ? "L" : "M";
    return letters;
}

QStringList Texts(const std::vector<std::string>& texts)
{
    QStringList list;
    for (const std::string& text : texts)
        list << QString::fromStdString(text);
    return list;
}

}  // namespace

void TestValidity::assess_data()
{
    QTest::addColumn<QList<int>>("times");
    QTest::addColumn<QList<int>>("thresholds");
    // Anticipations and lapses are numbered from 1 over all presented stimuli, missed ones
    // included, so a number is one more than the index in times.
    QTest::addColumn<QList<int>>("anticipations");
    QTest::addColumn<QList<int>>("lapses");
    QTest::addColumn<int>("answered");
    QTest::addColumn<int>("missed");
    QTest::addColumn<QString>("reasons");

    using L = QList<int>;
    QTest::newRow("0,09 is an anticipation, 0,10 is not") << L{9, 10, 45, 50, 55} << L{} << L{1} << L{} << 5 << 0 << "";
    QTest::newRow("00,00 is an anticipation") << L{45, 0, 50} << L{} << L{2} << L{} << 3 << 0 << "";
    // Median 47,5: nothing above 95.
    QTest::newRow("two anticipations: trusted") << L{5, 45, 8, 50, 55, 60} << L{} << L{1, 3} << L{} << 6 << 0 << "";
    QTest::newRow("three anticipations: doubtful")
        << L{5, 45, 8, 50, 9, 55, 60, 65, 70} << L{} << L{1, 3, 5} << L{} << 9 << 0 << "A";
    // Median 50: 100 is twice it, 101 above.
    QTest::newRow("twice the median is no lapse") << L{40, 50, 50, 100, 101} << L{} << L{} << L{5} << 5 << 0 << "L";
    // Median 45,5: 91 is twice it; a median rounded to 45 or 46 would miss or add one.
    QTest::newRow("median between hundredths") << L{30, 40, 45, 46, 91, 92} << L{} << L{} << L{6} << 6 << 0 << "L";
    // The median of all answers, 45; without the anticipations it would be 55 and 91 no lapse.
    QTest::newRow("anticipations count in the median")
        << L{5, 5, 40, 50, 60, 91} << L{} << L{1, 2} << L{6} << 6 << 0 << "L";
    // The median is 50, so 150 is a lapse, and 1 of 10 answers is exactly the 10 % limit: reaching
    // a limit is enough for doubt.
    QTest::newRow("lapses in exactly 10 %") << Repeated(9, 50) + L{150} << L{} << L{} << L{10} << 10 << 0 << "L";
    // 1 of 11 is 9,1 %: the lapse is still listed, but it gives no reason for doubt.
    QTest::newRow("lapses in 9 %") << Repeated(10, 50) + L{150} << L{} << L{} << L{11} << 11 << 0 << "";
    QTest::newRow("missed exactly 20 %") << Repeated(8, 50) + L{Missed, Missed} << L{} << L{} << L{} << 8 << 2 << "M";
    // The share is of presented stimuli: 2 of 11 is 18 %. Taken of the 9 answered it would be 22 %
    // and raise a doubt.
    QTest::newRow("missed 18 %") << Repeated(9, 50) + L{Missed, Missed} << L{} << L{} << L{} << 9 << 2 << "";
    // The median is of answered stimuli: a missed one is neither quick nor slow.
    QTest::newRow("missed stimuli are not in the median")
        << L{Missed, Missed, Missed, 50, 101} << L{} << L{} << L{} << 2 << 3 << "M";
    // With no answers there is no median and no share of lapses to work out; only the missed
    // stimuli can give a reason.
    QTest::newRow("nothing answered") << Repeated(49, Missed) << L{} << L{} << L{} << 0 << 49 << "M";
    // Nothing presented must not count as everything missed, so an empty run has no reason for
    // doubt.
    QTest::newRow("no stimuli") << L{} << L{} << L{} << L{} << 0 << 0 << "";
    // Median 50; 1 lapse of 8 answered is 12,5 %; 2 missed of 10.
    QTest::newRow("every reason, in order")
        << L{5, 6, 7, 50, 50, 50, 200, Missed, Missed, 50} << L{} << L{1, 2, 3} << L{7} << 8 << 2 << "ALM";
    // Below 0,15 s, one anticipation, three times the median (50), 5 % lapses, 10 % missed.
    QTest::newRow("a laboratory's own thresholds")
        << L{12, 50, 50, 149, 151, Missed, 50, 50, 50, 50} << L{15, 1, 3, 5, 10} << L{1} << L{5} << 9 << 1 << "ALM";
    // With limits of zero, a bare "count at least limit" would hold for 0 anticipations, 0 lapses
    // and 0 missed and give all three reasons.
    QTest::newRow("a reason needs one of its kind") << L{45, 50, 55} << L{10, 0, 2, 0, 0} << L{} << L{} << 3 << 0 << "";
}

void TestValidity::assess()
{
    QFETCH(QList<int>, times);
    QFETCH(QList<int>, thresholds);
    QFETCH(QList<int>, anticipations);
    QFETCH(QList<int>, lapses);
    QFETCH(int, answered);
    QFETCH(int, missed);
    QFETCH(QString, reasons);

    const auto stimuli = Times(times);
    const TValidity validity = AssessValidity(stimuli, Thresholds(thresholds));
    QCOMPARE(validity.Presented, int(times.size()));
    QCOMPARE(validity.Answered, answered);
    QCOMPARE(validity.Missed, missed);
    QCOMPARE(Listed(validity.Anticipations), anticipations);
    QCOMPARE(Listed(validity.Lapses), lapses);
    QCOMPARE(Letters(validity.Reasons), reasons);
    // Doubt has no source of its own: a run is doubtful exactly when it has a reason.
    QCOMPARE(validity.Doubtful(), !reasons.isEmpty());
}

void TestValidity::thirds_data()
{
    QTest::addColumn<QList<int>>("times");
    // The number of answers divided by three and rounded down; what is left over goes to the
    // middle, so both outer thirds have the same size.
    QTest::addColumn<int>("thirdSize");
    QTest::addColumn<double>("first");  // mean in hundredths; negative: none
    QTest::addColumn<double>("last");
    // Tenths of a percent against the first third: from 40 to 45 is 12,5 %, written 125; a faster
    // last third is negative.
    QTest::addColumn<int>("changeTenths");  // None: none
    QTest::addColumn<QString>("course");

    using L = QList<int>;
    const QString tooFew = "za mało odpowiedzi, by ocenić przebieg";
    // Two answers divided by three give a third of size 0, so there are no means and no change.
    QTest::newRow("n = 2") << L{40, 50} << 0 << -1.0 << -1.0 << None << tooFew;
    QTest::newRow("nothing answered") << L{Missed, Missed, Missed} << 0 << -1.0 << -1.0 << None << tooFew;
    // Thirds of the answered stimuli, whatever was missed between them.
    QTest::newRow("n = 3") << L{40, Missed, 50, 45} << 1 << 40.0 << 45.0 << 125
                           << "ostatnia tercja wolniejsza o 12,5 % niż pierwsza";
    QTest::newRow("n = 4: 1, 2, 1") << L{40, 99, 99, 36} << 1 << 40.0 << 36.0 << -100
                                    << "ostatnia tercja szybsza o 10 % niż pierwsza";
    QTest::newRow("n = 5: 1, 3, 1") << L{50, 99, 99, 99, 50} << 1 << 50.0 << 50.0 << 0 << "bez zmian";
    // 32 at the start, 34 in the middle, 32 at the end: a third of 33 would take a 100.
    QTest::newRow("n = 98") << Repeated(32, 40) + Repeated(34, 100) + Repeated(32, 45) << 32 << 40.0 << 45.0 << 125
                            << "ostatnia tercja wolniejsza o 12,5 % niż pierwsza";
    QTest::newRow("n = 6, means of two") << L{40, 41, 70, 70, 45, 46} << 2 << 40.5 << 45.5 << 123
                                         << "ostatnia tercja wolniejsza o 12,3 % niż pierwsza";
    // 12,25 % and -12,25 %: half a tenth, away from zero.
    QTest::newRow("half a tenth slower") << L{400, 420, 449} << 1 << 400.0 << 449.0 << 123
                                         << "ostatnia tercja wolniejsza o 12,3 % niż pierwsza";
    // Adding a half and rounding down would turn -122,5 into -122, so this row guards the sign as
    // well as the half.
    QTest::newRow("half a tenth faster") << L{400, 420, 351} << 1 << 400.0 << 351.0 << -123
                                         << "ostatnia tercja szybsza o 12,3 % niż pierwsza";
    QTest::newRow("0,05 % is a change") << L{2000, 2000, 2001} << 1 << 2000.0 << 2001.0 << 1
                                        << "ostatnia tercja wolniejsza o 0,1 % niż pierwsza";
    // 1 in 2500 is 0,4 of a tenth and rounds to 0. The text follows the rounded tenths, though the
    // exact percentage is not zero.
    QTest::newRow("0,04 % is none") << L{2500, 2500, 2501} << 1 << 2500.0 << 2501.0 << 0 << "bez zmian";
    // Both means exist, but a change relative to a mean of 0 cannot be computed; the text has to
    // differ from the one for too few answers.
    QTest::newRow("first third all 00,00")
        << L{0, 40, 45} << 1 << 0.0 << 45.0 << None << "nie do oceny (średnia pierwszej tercji 0,00 s)";
}

void TestValidity::thirds()
{
    QFETCH(QList<int>, times);
    QFETCH(int, thirdSize);
    QFETCH(double, first);
    QFETCH(double, last);
    QFETCH(int, changeTenths);
    QFETCH(QString, course);

    const auto stimuli = Times(times);
    const TValidity validity = AssessValidity(stimuli, {});
    QCOMPARE(validity.ThirdSize, thirdSize);
    // A mean of times is never below zero, so -1 can stand for a missing one.
    QCOMPARE(validity.FirstThirdMean.value_or(-1.0), first);
    QCOMPARE(validity.LastThirdMean.value_or(-1.0), last);
    QCOMPARE(validity.ChangeTenths.value_or(None), changeTenths);
    QCOMPARE(validity.ChangePercent.has_value(), validity.ChangeTenths.has_value());
    // The percentage is kept unrounded, unlike the tenths. The row whose first mean is 0 has no
    // percentage, so this division never meets a zero.
    if (validity.ChangePercent)
        QCOMPARE(*validity.ChangePercent, 100.0 * (last - first) / first);
    QCOMPARE(QString::fromStdString(CourseText(validity)), course);
}

void TestValidity::texts_data()
{
    QTest::addColumn<QList<int>>("times");
    QTest::addColumn<QList<int>>("thresholds");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QStringList>("reasons");

    using L = QList<int>;
    const QString doubtful = "wynik wątpliwy";
    QTest::newRow("trusted") << Repeated(49, 45) << L{} << "wynik wiarygodny" << QStringList{};

    // Indices count from 0 and the text from 1: the index 3 is "bodziec 4". The rows with 3, 1 and
    // 5 anticipations also cover the three forms Polish nouns take after a number.
    QList<int> three = Repeated(49, 45);
    three[3] = 5;
    three[16] = 8;
    three[29] = 9;
    QTest::newRow("three anticipations")
        << three << L{} << doubtful
        << QStringList{"3 antycypacje (bodźce 4, 17, 30) – próg: 3 odpowiedzi szybsze niż 0,10 s"};
    QList<int> one = Repeated(49, 45);
    one[3] = 0;
    QTest::newRow("one anticipation, a laboratory doubting one")
        << one << L{10, 1, 2, 10, 20} << doubtful
        << QStringList{"1 antycypacja (bodziec 4) – próg: 1 odpowiedź szybsza niż 0,10 s"};
    // 14 is below the limit of 15 set in this row but not below the default 10, so the text must
    // quote 0,15 s.
    QList<int> five = Repeated(49, 45);
    for (const int stimulus : {1, 2, 3, 10, 49})
        five[stimulus - 1] = 14;
    QTest::newRow("five anticipations below 0,15 s")
        << five << L{15, 5, 2, 10, 20} << doubtful
        << QStringList{"5 antycypacji (bodźce 1, 2, 3, 10, 49) – próg: 5 odpowiedzi szybszych niż 0,15 s"};

    QTest::newRow("lapses, 6 of 49 is 12 %")
        << Repeated(43, 45) + Repeated(6, 100) << L{} << doubtful
        << QStringList{"zahamowania w 12 % odpowiedzi (6 z 49) – próg: 10 % odpowiedzi dłuższych niż 2 × mediana"};
    // 12,5 % is shown as 13 %: a half goes up in the wording.
    QTest::newRow("lapses, 1 of 8 is 13 %")
        << Repeated(7, 50) + L{150} << L{10, 3, 2, 10, 20} << doubtful
        << QStringList{"zahamowania w 13 % odpowiedzi (1 z 8) – próg: 10 % odpowiedzi dłuższych niż 2 × mediana"};
    QTest::newRow("missed, 11 of 49 is 22 %") << Repeated(38, 45) + Repeated(11, Missed) << L{} << doubtful
                                              << QStringList{"pominięto 22 % bodźców (11 z 49) – próg: 20 % bodźców"};
    QTest::newRow("nothing answered") << Repeated(49, Missed) << L{} << doubtful
                                      << QStringList{"pominięto 100 % bodźców (49 z 49) – próg: 20 % bodźców"};
    // The factor here is 3: with a median of 50 the limit is 150, which 200 still exceeds, and the
    // text must say 3 × instead of 2 ×.
    QTest::newRow("every reason, in order")
        << L{5, 6, 7, 50, 50, 50, 200, Missed, Missed, 50} << L{10, 3, 3, 10, 20} << doubtful
        << QStringList{"3 antycypacje (bodźce 1, 2, 3) – próg: 3 odpowiedzi szybsze niż 0,10 s",
                       "zahamowania w 13 % odpowiedzi (1 z 8) – próg: 10 % odpowiedzi dłuższych niż 3 × mediana",
                       "pominięto 20 % bodźców (2 z 10) – próg: 20 % bodźców"};
}

void TestValidity::texts()
{
    QFETCH(QList<int>, times);
    QFETCH(QList<int>, thresholds);
    QFETCH(QString, verdict);
    QFETCH(QStringList, reasons);

    const auto stimuli = Times(times);
    const TValidity validity = AssessValidity(stimuli, Thresholds(thresholds));
    QCOMPARE(QString::fromStdString(VerdictText(validity)), verdict);
    // The reasons quote the limits, so they need the same thresholds the run was assessed with;
    // others would name limits that did not decide the verdict.
    QCOMPARE(Texts(ReasonTexts(validity, Thresholds(thresholds))), reasons);
}

// A decoded frame as the table shows it: either byte 0xFF is a missed stimulus, and the
// bytes are taken as they came.
void TestValidity::fromFrame()
{
    // The first byte counts hundreds and the second is added to it: {1, 150} gives 100 + 150 =
    // 250, even though 150 is more than two digits hold. {0xFF, 5} is missed despite its ordinary
    // second byte.
    const auto frame = TestFrame(6, {{0, 9}, {0xFF, 0xFF}, {0, 45}, {0xFF, 5}, {1, 150}, {0, 50}});
    const TValidity validity = AssessValidity(*DecodeFrame(frame), {});
    const auto stimuli = Times({9, Missed, 45, Missed, 250, 50});
    QCOMPARE(validity, AssessValidity(stimuli, {}));
    QCOMPARE(validity.Presented, 6);
    // The answers 9, 45, 50 and 250 have the median 47,5, so only 250 is above 95. It is the third
    // answer but stimulus 5, as missed stimuli keep their place in the numbering.
    QCOMPARE(validity.Lapses, std::vector<int>{5});
}

void TestValidity::thresholdProblems_data()
{
    QTest::addColumn<QList<int>>("thresholds");
    QTest::addColumn<QStringList>("problems");

    using L = QList<int>;
    QTest::newRow("the defaults") << L{10, 3, 2, 10, 20} << QStringList{};
    // Both ends of each range are allowed: this row sits on the lower ones and the next on the
    // upper ones.
    QTest::newRow("the least") << L{1, 1, 2, 1, 1} << QStringList{};
    QTest::newRow("the most") << L{99, 98, 10, 100, 100} << QStringList{};
    // Every value out of range gets its own message, in the order of the thresholds; the check
    // does not stop at the first.
    QTest::newRow("below the least") << L{0, 0, 1, 0, 0}
                                     << QStringList{"granica antycypacji 0,00 s poza zakresem 0,01–0,99 s",
                                                    "liczba antycypacji 0 poza zakresem 1–98",
                                                    "krotność mediany 1 poza zakresem 2–10",
                                                    "odsetek zahamowań 0 % poza zakresem 1–100 %",
                                                    "odsetek pominięć 0 % poza zakresem 1–100 %"};
    // The last value, 20, is in range and adds no message. A negative limit keeps its sign when
    // written in seconds.
    QTest::newRow("above the most, and negative")
        << L{-5, 99, 11, 101, 20}
        << QStringList{"granica antycypacji -0,05 s poza zakresem 0,01–0,99 s",
                       "liczba antycypacji 99 poza zakresem 1–98", "krotność mediany 11 poza zakresem 2–10",
                       "odsetek zahamowań 101 % poza zakresem 1–100 %"};
}

void TestValidity::thresholdProblems()
{
    QFETCH(QList<int>, thresholds);
    QFETCH(QStringList, problems);
    QCOMPARE(Texts(ThresholdProblems(Thresholds(thresholds))), problems);
}

// Runs with a QCoreApplication but no GUI, so no display is needed. The moc include has to follow
// the class, since the generated code refers to its full definition.
QTEST_GUILESS_MAIN(TestValidity)
#include "tst_validity.moc"
