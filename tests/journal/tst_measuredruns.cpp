#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "Journal.h"
#include "JournalMeasuredRuns.h"
#include "JournalScorings.h"
#include "TestRuns.h"

// The journal's runs as a subject's progress and a group summary read them: whose they
// are across corrections and spellings, every measure as the frame gives it, and the
// group's filters.
class TestMeasuredRuns : public QObject {
    Q_OBJECT

private slots:
    void init();
    void subjectRunsFollowCorrections();
    void valuesAreTheFramesMeasures_data();
    void valuesAreTheFramesMeasures();
    void groupFilters_data();
    void groupFilters();
    void stensOfTheNewestScoring();

private:
    qint64 Record(const TestRunPlan& plan);

    std::unique_ptr<QTemporaryDir> FDir;
    std::unique_ptr<TJournal> FJournal;
};

namespace {

QList<qint64> Numbers(const std::vector<TMeasuredRun>& runs)
{
    QList<qint64> numbers;
    for (const TMeasuredRun& run : runs)
        numbers << run.Run;
    return numbers;
}

QDateTime At(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2025, month, day), QTime(hour, minute));
}

}  // namespace

Q_DECLARE_METATYPE(TRunGroupFilter)

void TestMeasuredRuns::init()
{
    FDir = std::make_unique<QTemporaryDir>();
    FJournal = std::make_unique<TJournal>(FDir->filePath("wyniki.sqlite"));
}

qint64 TestMeasuredRuns::Record(const TestRunPlan& plan)
{
    TJournalRun run = TestRun(plan);
    FJournal->Record(run);
    return run.Run;
}

void TestMeasuredRuns::subjectRunsFollowCorrections()
{
    const qint64 first = Record(TestRunPlan().Subject("K-001").At(At(3, 1, 9)));
    const qint64 mistyped = Record(TestRunPlan().Subject("K-01").At(At(3, 2, 9)));
    const qint64 otherCase = Record(TestRunPlan().Subject("k-001").At(At(3, 3, 9)));
    const qint64 someoneElse = Record(TestRunPlan().Subject("K-002").At(At(3, 4, 9)));
    const qint64 movedAway = Record(TestRunPlan().Subject("K-001").At(At(3, 5, 9)));
    TJournalRun damaged = TJournalRun::DamagedReception("\x01\x02");
    damaged.Subject = "K-001";
    FJournal->Record(damaged);
    const qint64 polish = Record(TestRunPlan().Subject("Łódź-7").At(At(3, 6, 9)));
    const qint64 polishLower = Record(TestRunPlan().Subject("łódź-7").At(At(3, 7, 9)));

    FJournal->CorrectSubject(std::vector<qint64>{mistyped}, "K-001", "literówka", "ola");
    FJournal->CorrectSubject(std::vector<qint64>{movedAway}, "K-003", "inny badany", "ola");

    const std::vector<TMeasuredRun> runs = SubjectRuns(*FJournal, "  k-001 ");
    QCOMPARE(Numbers(runs), (QList<qint64>{first, mistyped, otherCase}));
    QVERIFY(!runs[0].SubjectCorrected);
    QVERIFY(runs[1].SubjectCorrected);
    QCOMPARE(runs[1].OriginalSubject, QString("K-01"));
    QCOMPARE(runs[1].Subject, QString("K-001"));
    QCOMPARE(runs[0].RecordedAt, At(3, 1, 9));
    QCOMPARE(runs[0].Station, QString("stacja-1"));
    QCOMPARE(runs[0].Programme, std::optional<int>(1));
    QCOMPARE(runs[0].Stimuli, std::optional<int>(49));
    QCOMPARE(runs[0].Tempo, std::optional<int>(50));
    QCOMPARE(runs[0].Operator, QString("ola"));

    QCOMPARE(Numbers(SubjectRuns(*FJournal, "K-01")), QList<qint64>{});
    QCOMPARE(Numbers(SubjectRuns(*FJournal, "K-003")), QList<qint64>{movedAway});
    QCOMPARE(Numbers(SubjectRuns(*FJournal, "K-002")), QList<qint64>{someoneElse});
    // Letters SQLite would not fold.
    QCOMPARE(Numbers(SubjectRuns(*FJournal, "ŁÓDŹ-7")), (QList<qint64>{polish, polishLower}));
    QCOMPARE(Numbers(SubjectRuns(*FJournal, "nikt")), QList<qint64>{});
}

void TestMeasuredRuns::valuesAreTheFramesMeasures_data()
{
    QTest::addColumn<QList<int>>("times");  // hundredths; -1 for a missed stimulus
    QTest::addColumn<bool>("meanReported");
    QTest::newRow("answered and missed") << QList<int>{45, 102, -1, 99} << true;
    QTest::newRow("median between hundredths") << QList<int>{10, 11} << true;
    QTest::newRow("one answer: no deviation") << QList<int>{40} << true;
    QTest::newRow("nothing answered") << QList<int>{-1, -1} << true;
    QTest::newRow("mean not reported") << QList<int>{40, 50, 61} << false;
}

void TestMeasuredRuns::valuesAreTheFramesMeasures()
{
    QFETCH(QList<int>, times);
    QFETCH(bool, meanReported);
    const TestRunPlan plan = TestRunPlan().Times(std::vector<int>(times.begin(), times.end()));
    TJournalRun run = TestRun(plan);
    if (!meanReported) {
        run.Frame[321] = run.Frame[322] = char(0xFF);
        run.Results->MeanTime = {0xFF, 0xFF};
    }
    FJournal->Record(run);
    const std::vector<TMeasuredRun> read = SubjectRuns(*FJournal, plan.FSubject);
    QCOMPARE(read.size(), std::size_t(1));
    for (const TMeasure measure : AllMeasures)
        QVERIFY2(read.front().Value(measure) == MeasureValue(*run.Results, measure), MeasureName(measure).data());
    QCOMPARE(MeasuredRunOf(run).Values, read.front().Values);
}

void TestMeasuredRuns::groupFilters_data()
{
    QTest::addColumn<TRunGroupFilter>("filter");
    QTest::addColumn<QList<int>>("expected");  // the runs' places in groupFilters' list, from 0

    const auto filter = [](const std::function<void(TRunGroupFilter&)>& set) {
        TRunGroupFilter made;
        set(made);
        return made;
    };
    QTest::newRow("everything") << TRunGroupFilter{} << QList<int>{0, 1, 2, 3, 4, 5};
    // Local days, both ends included: the last evening of March is in, April's first night out.
    QTest::newRow("March") << filter([](auto& f) { f.From = QDate(2025, 3, 1), f.To = QDate(2025, 3, 31); })
                           << QList<int>{0, 1, 2, 3};
    QTest::newRow("from April on") << filter([](auto& f) { f.From = QDate(2025, 4, 1); }) << QList<int>{4, 5};
    QTest::newRow("until March 10") << filter([](auto& f) { f.To = QDate(2025, 3, 10); }) << QList<int>{0, 1};
    QTest::newRow("PR 2") << filter([](auto& f) { f.Programme = 2; }) << QList<int>{2, 4};
    QTest::newRow("98 stimuli") << filter([](auto& f) { f.Stimuli = 98; }) << QList<int>{1, 2};
    QTest::newRow("PR 1, tempo 70") << filter([](auto& f) { f.Programme = 1, f.Tempo = 70; }) << QList<int>{1};
    QTest::newRow("station") << filter([](auto& f) { f.Station = "stacja-2"; }) << QList<int>{5};
    QTest::newRow("operator in another case") << filter([](auto& f) { f.Operator = " ŁUCJA "; }) << QList<int>{3, 4};
    QTest::newRow("nothing matches") << filter([](auto& f) { f.Programme = 3; }) << QList<int>{};
}

void TestMeasuredRuns::groupFilters()
{
    QFETCH(TRunGroupFilter, filter);
    QFETCH(QList<int>, expected);
    const QList<qint64> runs{
        Record(TestRunPlan().Settings(TestSettings(1, 49, 50)).At(At(3, 1, 0, 0))),
        Record(TestRunPlan().Settings(TestSettings(1, 98, 70)).At(At(3, 10, 23, 59))),
        Record(TestRunPlan().Settings(TestSettings(2, 98)).At(At(3, 11, 8))),
        Record(TestRunPlan().Settings(TestSettings(1, 73)).At(At(3, 31, 23, 30)).Operator("Łucja")),
        Record(TestRunPlan().Settings(TestSettings(2, 49)).At(At(4, 1, 0, 10)).Operator("łucja")),
        Record(TestRunPlan().At(At(4, 2, 9)).Station("stacja-2")),
    };
    TJournalRun damaged = TJournalRun::DamagedReception("\x01");
    damaged.RecordedAt = At(3, 15, 9);
    FJournal->Record(damaged);
    QList<qint64> wanted;
    for (const int place : expected)
        wanted << runs[place];
    QCOMPARE(Numbers(GroupRuns(*FJournal, filter)), wanted);
}

void TestMeasuredRuns::stensOfTheNewestScoring()
{
    const qint64 scoredTwice = Record(TestRunPlan().At(At(3, 1, 9)));
    const qint64 unscored = Record(TestRunPlan().At(At(3, 2, 9)));
    const qint64 scoredOnce = Record(TestRunPlan().At(At(3, 3, 9)));
    TJournalScorings scorings(*FJournal);
    const auto score = [&](qint64 run, std::vector<TMeasureScore> scores) {
        TRunScoring scoring;
        scoring.Group = TRunScoring::TGroupSource::Journal;
        scoring.ScoredAt = QDateTime::currentDateTimeUtc();
        scoring.Operator = "ola";
        scoring.Scores = std::move(scores);
        scorings.Record(run, scoring);
    };
    score(scoredTwice, {{TMeasure::Czas, 25500, TScoreOutcome::Scored, 3, 10.0, 40},
                        {TMeasure::Bledy, 10700, TScoreOutcome::Scored, 2, 5.0, 40}});
    score(scoredOnce, {{TMeasure::SredniCzas, 82, TScoreOutcome::Scored, 10, 99.0, 40},
                       {TMeasure::Pominiete, std::nullopt, TScoreOutcome::NoData, std::nullopt, std::nullopt, 0}});
    // Scored again: only the newest scoring's stens count.
    score(scoredTwice, {{TMeasure::Czas, 25500, TScoreOutcome::Scored, 7, 70.0, 41}});

    const std::vector<TMeasuredRun> runs = GroupRuns(*FJournal, {});
    QCOMPARE(Numbers(runs), (QList<qint64>{scoredTwice, unscored, scoredOnce}));
    TMeasuredRun::TStens expected;
    expected[std::size_t(TMeasure::Czas)] = 7;
    QCOMPARE(runs[0].Stens, expected);
    QCOMPARE(runs[1].Stens, TMeasuredRun::TStens{});
    expected = {};
    expected[std::size_t(TMeasure::SredniCzas)] = 10;
    QCOMPARE(runs[2].Stens, expected);
    QCOMPARE(SubjectRuns(*FJournal, "K-001")[2].Stens, expected);
}

QTEST_GUILESS_MAIN(TestMeasuredRuns)
#include "tst_measuredruns.moc"
