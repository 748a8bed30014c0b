/*
 * Checks the made-up test runs without a simulator, a port or a clock: GenerateRun is called with
 * a seeded random generator and its results are recomputed here from the single answer times. The
 * generator is passed by reference and moves on with each run, so a loop sees different runs while
 * the whole test stays repeatable. Times are compared as whole hundredths of a second, and a
 * missed stimulus, marked by 0xFF in both fields, has to be sorted out before any arithmetic.
 */
#include <QTest>

#include <algorithm>
#include <numeric>

#include "ResultGenerator.h"

Q_DECLARE_METATYPE(TTestSettings)
Q_DECLARE_METATYPE(std::vector<TTimePair>)
Q_DECLARE_METATYPE(TTimePair)

class TestSimResults : public QObject {
    Q_OBJECT

private slots:
    void runIsConsistent_data();
    void runIsConsistent();
    void summaryTimes_data();
    void summaryTimes();
    void sameSeedSameRun();
    void fixedLayoutRepeatsItsLamps();
    void subjectsMissAndErr();
    void attentiveSubjectAnswersEveryStimulus();
    void anticipationsSpreadOverTheRun_data();
    void anticipationsSpreadOverTheRun();
};

static TTestSettings Settings(int programme, int tempo, TLayout layout, int stimuli)
{
    return {programme, tempo, THand::Right, layout, stimuli};
}

// To be asked before Value, which would turn the marker into an ordinary number: 255 * 100 + 255 =
// 25755.
static bool IsMissing(TTimePair pair) { return pair == TTimePair{0xFF, 0xFF}; }
// Whole hundredths of a second, so {1, 3} is 103.
static int Value(TTimePair pair) { return pair.Seconds * 100 + pair.Hundredths; }

// count is given apart from the settings because programme 3 runs 49 stimuli whatever number was
// chosen. Each row has its own seed.
void TestSimResults::runIsConsistent_data()
{
    QTest::addColumn<TTestSettings>("settings");
    QTest::addColumn<int>("count");
    QTest::addColumn<quint64>("seed");

    QTest::newRow("PR1 30/min 49") << Settings(1, 30, TLayout::Fixed, 49) << 49 << quint64(1);
    QTest::newRow("PR1 50/min 73") << Settings(1, 50, TLayout::Random, 73) << 73 << quint64(2);
    QTest::newRow("PR1 70/min 98") << Settings(1, 70, TLayout::Fixed, 98) << 98 << quint64(3);
    QTest::newRow("PR1 90/min 98, the tightest window") << Settings(1, 90, TLayout::Random, 98) << 98 << quint64(4);
    QTest::newRow("PR2 49") << Settings(2, 90, TLayout::Fixed, 49) << 49 << quint64(5);
    QTest::newRow("PR2 98") << Settings(2, 30, TLayout::Random, 98) << 98 << quint64(6);
    QTest::newRow("PR3 ignores 73") << Settings(3, 50, TLayout::Fixed, 73) << 49 << quint64(7);
    QTest::newRow("PR3 ignores 98") << Settings(3, 90, TLayout::Random, 98) << 49 << quint64(8);
}

void TestSimResults::runIsConsistent()
{
    QFETCH(TTestSettings, settings);
    QFETCH(int, count);
    QFETCH(quint64, seed);

    // Shared by the 20 repeats, so each continues the random sequence and gets another run;
    // creating it inside the loop would test one run 20 times.
    std::mt19937_64 random{seed};
    for (int repeat = 0; repeat < 20; ++repeat) {
        const auto run = GenerateRun(settings, random);
        const auto& results = run.Results;
        QCOMPARE(StimulusCountFor(settings), count);
        QCOMPARE(int(results.StimulusCount), count);
        QCOMPARE(int(results.Times.size()), count);
        QCOMPARE(int(run.Lamps.size()), count);

        std::vector<int> answered;
        for (const auto& time : results.Times) {
            if (IsMissing(time))
                continue;
            QVERIFY(time.HasStimulusTime());
            QVERIFY(time.Hundredths <= 99);
            // An ordinary answer takes at least 0.18 s. Faster ones appear only when anticipations
            // are asked for, which this test does not do.
            QVERIFY(Value(time) >= 18);
            // The window is in hundredths too, and an answer must fall strictly inside it; a later
            // one would have to be a missed stimulus.
            QVERIFY(Value(time) < AnswerWindow(settings));
            answered.push_back(Value(time));
        }
        for (const auto lamp : run.Lamps)
            QVERIFY(lamp >= 1 && lamp <= LampCount);

        // Missed stimuli count neither as errors nor as correct answers: with 49 stimuli and 2
        // missed the two counts add up to 47.
        QCOMPARE(results.ErrorCount + results.CorrectCount, unsigned(answered.size()));
        // Has to come before the summary checks: on an empty list max_element returns the end
        // iterator, and the mean would divide by zero.
        QVERIFY(!answered.empty());
        QCOMPARE(Value(results.LongestTime), *std::max_element(answered.begin(), answered.end()));
        QCOMPARE(Value(results.ShortestTime), *std::min_element(answered.begin(), answered.end()));
        QCOMPARE(Value(results.MeanTime), std::accumulate(answered.begin(), answered.end(), 0) / int(answered.size()));
        QVERIFY(results.MeanTime.Hundredths <= 99);

        if (settings.Programme == 1) {
            // In programme 1 the tempo alone sets the length, however fast the answers are: 98
            // stimuli at 90 a minute take 98 * 60000 / 90 = 65333 ms.
            QCOMPARE(run.Duration.count(), count * 60'000LL / settings.Tempo);
        } else {
            // At the free tempo each stimulus costs 500 ms plus its answer time, or plus the whole
            // window when it is missed. With 49 stimuli all answered in 0.40 s that is 24500 + 10
            // * 1960 = 44100 ms.
            const int answeredSum = std::accumulate(answered.begin(), answered.end(), 0);
            const int missed = count - int(answered.size());
            QCOMPARE(run.Duration.count(), count * 500LL + 10LL * (answeredSum + missed * AnswerWindow(settings)));
        }
        // Whole seconds, cut off and not rounded: 65333 ms gives 65.
        QCOMPARE(results.TotalTime, unsigned(run.Duration.count() / 1000));

        const auto frame = RunFrame(run);
        QCOMPARE(DecodeFrame(frame), std::optional(results));
        // The lamps are kept in the run beside its results, so they are looked up in the frame
        // itself: one byte for each stimulus, three bytes apart, from 18 for the first to 309 for
        // the 98th.
        for (int i = 0; i < count; ++i)
            QCOMPARE(frame[18 + 3 * i], run.Lamps[i]);
    }
}

void TestSimResults::summaryTimes_data()
{
    QTest::addColumn<std::vector<TTimePair>>("times");
    QTest::addColumn<TTimePair>("longest");
    QTest::addColumn<TTimePair>("shortest");
    QTest::addColumn<TTimePair>("mean");

    const TTimePair none{0xFF, 0xFF};
    // 20 + 21 = 41, and 41 / 2 is cut to 20.
    QTest::newRow("mean truncated") << std::vector<TTimePair>{{0, 20}, {0, 21}} << TTimePair{0, 21} << TTimePair{0, 20}
                                    << TTimePair{0, 20};
    // The mean has to be taken over whole hundredths: 99 + 101 + 103 = 303, a third of it is 101,
    // which is {1, 1}. Averaging seconds and hundredths separately would go wrong.
    QTest::newRow("mean carries into seconds")
        << std::vector<TTimePair>{{0, 99}, {1, 1}, {1, 3}} << TTimePair{1, 3} << TTimePair{0, 99} << TTimePair{1, 1};
    // Divided by the two answers, not by the four stimuli: (40 + 30) / 2 = 35.
    QTest::newRow("missed stimuli left out") << std::vector<TTimePair>{none, {0, 40}, none, {0, 30}}
                                            << TTimePair{0, 40} << TTimePair{0, 30} << TTimePair{0, 35};
    // With no answer to average, all three summaries carry the missing marker; the same holds for
    // an empty list.
    QTest::newRow("nothing answered") << std::vector<TTimePair>{none, none, none} << none << none << none;
    QTest::newRow("no stimuli") << std::vector<TTimePair>{} << none << none << none;
}

void TestSimResults::summaryTimes()
{
    QFETCH(std::vector<TTimePair>, times);
    QFETCH(TTimePair, longest);
    QFETCH(TTimePair, shortest);
    QFETCH(TTimePair, mean);

    TTestResults results;
    results.Times = times;
    SetSummaryTimes(results);
    QCOMPARE(results.LongestTime, longest);
    QCOMPARE(results.ShortestTime, shortest);
    QCOMPARE(results.MeanTime, mean);
}

void TestSimResults::sameSeedSameRun()
{
    const auto settings = Settings(2, 30, TLayout::Random, 73);
    // Two generators with equal seeds, because a single one would have moved on before the second
    // run.
    std::mt19937_64 first{42}, second{42};
    const auto a = GenerateRun(settings, first);
    const auto b = GenerateRun(settings, second);
    QCOMPARE(RunFrame(a), RunFrame(b));
    // Compared separately, since the run's length is in milliseconds while its total time is in
    // whole seconds.
    QCOMPARE(a.Duration, b.Duration);
}

void TestSimResults::fixedLayoutRepeatsItsLamps()
{
    std::mt19937_64 random{9};
    const auto fixed = Settings(1, 30, TLayout::Fixed, 98);
    const auto randomLayout = Settings(1, 30, TLayout::Random, 98);
    // Both runs draw from the same generator, so equal lamps show that the fixed layout does not
    // depend on its state.
    QCOMPARE(GenerateRun(fixed, random).Lamps, GenerateRun(fixed, random).Lamps);
    QVERIFY(GenerateRun(randomLayout, random).Lamps != GenerateRun(randomLayout, random).Lamps);
}

// Over many runs a subject misses stimuli, presses wrong keys and, at the free tempo,
// sometimes needs more than a second: the console must see all of these.
void TestSimResults::subjectsMissAndErr()
{
    std::mt19937_64 random{2024};
    int missed = 0, errors = 0, slowerThanASecond = 0;
    for (int run = 0; run < 50; ++run) {
        const auto results = GenerateRun(Settings(2, 30, TLayout::Random, 98), random).Results;
        errors += int(results.ErrorCount);
        missed += int(std::count_if(results.Times.begin(), results.Times.end(), IsMissing));
        // The marker has 255 in its seconds field, so without the first condition each missed
        // stimulus would count as a slow answer.
        slowerThanASecond += int(std::count_if(results.Times.begin(), results.Times.end(),
                                               [](TTimePair t) { return !IsMissing(t) && t.Seconds > 0; }));
    }
    QVERIFY(missed > 0);
    QVERIFY(errors > 0);
    QVERIFY(slowerThanASecond > 0);
}

// Many runs, so that inattention and late answers would both have shown up.
void TestSimResults::attentiveSubjectAnswersEveryStimulus()
{
    // 3 programmes, 2 tempos and 20 runs make 120 runs; as programme 3 is cut to 49 stimuli, 80 *
    // 98 + 40 * 49 = 9800 answers are looked at.
    std::mt19937_64 random{3};
    for (int programme : {1, 2, 3})
        for (int tempo : {30, 90})
            for (int run = 0; run < 20; ++run) {
                const auto settings = Settings(programme, tempo, TLayout::Random, 98);
                const auto generated = GenerateRun(settings, random, true);
                for (TTimePair time : generated.Results.Times) {
                    QVERIFY(!IsMissing(time));
                    QVERIFY(Value(time) < AnswerWindow(settings));
                }
            }
}

// The expected numbers are i * stimuli / (anticipations + 1) rounded up. For 3 of 49 that is
// 12.25, 24.5 and 36.75, hence 13, 25 and 37.
void TestSimResults::anticipationsSpreadOverTheRun_data()
{
    QTest::addColumn<int>("stimuli");
    QTest::addColumn<int>("anticipations");
    QTest::addColumn<QList<int>>("numbers");  // 1-based

    QTest::newRow("none") << 49 << 0 << QList<int>{};
    QTest::newRow("3 of 49") << 49 << 3 << QList<int>{13, 25, 37};
    QTest::newRow("2 of 49") << 49 << 2 << QList<int>{17, 33};
    QTest::newRow("every one") << 49 << 49 << [] {
        QList<int> all;
        for (int i = 1; i <= 49; ++i)
            all << i;
        return all;
    }();
    // The list stays empty here; the test fills in all 49 numbers itself when more anticipations
    // are asked for than there are stimuli.
    QTest::newRow("more than the run has") << 49 << 98 << QList<int>{};
}

// Answered in 0,05-0,09 s where asked, whatever the subject would have done; the other
// stimuli and the counts as without them.
void TestSimResults::anticipationsSpreadOverTheRun()
{
    QFETCH(int, stimuli);
    QFETCH(int, anticipations);
    QFETCH(QList<int>, numbers);
    if (anticipations > stimuli)
        for (int i = 1; i <= stimuli; ++i)
            numbers << i;

    const auto settings = Settings(1, 30, TLayout::Fixed, stimuli);
    // Equal seeds make the two runs comparable stimulus by stimulus. This works only as long as an
    // anticipation leaves the random draws for the other stimuli unchanged.
    std::mt19937_64 plain{5}, early{5};
    const auto without = GenerateRun(settings, plain).Results;
    const auto with = GenerateRun(settings, early, false, anticipations).Results;
    int answered = 0;
    for (int i = 0; i < stimuli; ++i) {
        const TTimePair time = with.Times[std::size_t(i)];
        answered += !IsMissing(time);
        // The list counts from 1 and the loop from 0. The range of 5 to 9 hundredths lies wholly
        // below the 18 of the fastest ordinary answer, so the two cannot be confused.
        if (numbers.contains(i + 1))
            QVERIFY2(!IsMissing(time) && Value(time) >= 5 && Value(time) <= 9, qPrintable(QString::number(i + 1)));
        else
            QCOMPARE(time, without.Times[std::size_t(i)]);
    }
    // An anticipated answer still counts as correct or wrong, even where the subject would
    // otherwise have missed the stimulus.
    QCOMPARE(int(with.ErrorCount + with.CorrectCount), answered);
}

QTEST_APPLESS_MAIN(TestSimResults)
#include "tst_simresults.moc"
