/*
 * Compares what the laboratory database answers about runs with what the stations' own journals
 * answer. Before a test, init empties the database, builds two journals in a temporary folder,
 * records runs, a correction and scorings into them, and forwards both through a queue to the
 * server. The tests then read through the laboratory functions and, for the same question, through
 * both journals merged into one order, and compare the two lists entry by entry. The last tests
 * read through the windows, whose answers come from a worker thread and so are waited for with the
 * event loop running.
 */
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <tuple>

#include "AppTestMain.h"
#include "ExaminationWindow.h"
#include "ForwardQueue.h"
#include "Journal.h"
#include "JournalExamination.h"
#include "JournalMeasuredRuns.h"
#include "JournalScorings.h"
#include "LabAddress.h"
#include "LabAssessment.h"
#include "LabDatabase.h"
#include "LabExamination.h"
#include "LabExaminationSource.h"
#include "LabMeasuredRuns.h"
#include "LabValidity.h"
#include "LabRunSource.h"
#include "LabWorker.h"
#include "ProgressWindow.h"
#include "TestLabServer.h"
#include "TestPatience.h"
#include "TestRuns.h"

// A subject's runs and a group's runs from the laboratory database on a real PostgreSQL
// server (scripts/with-postgres): what two stations forwarded, a corrected code's runs
// under the new code, every measure and sten as each station's journal has them.
class TestLabProgress : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls this before each test function and before each data row, so the group test
    // gets a fresh database and fresh journals for every filter.
    void init();
    void subjectsRunsOfEveryStation();
    void groupRunsAsTheJournalsGiveThem_data();
    void groupRunsAsTheJournalsGiveThem();
    void windowReadsTheLaboratory();
    void examinationAtEveryStation();

private:
    // One station as the tests play it: its name, its own journal, and the numbers that journal
    // gave the recorded runs, in the order of recording. Runs[0] is therefore the number of the
    // first plan.
    struct TStation {
        QString Name;
        std::unique_ptr<TJournal> Journal;
        std::vector<qint64> Runs;
    };
    // Records the runs into the station's journal.
    void Record(TStation& station, const std::vector<TestRunPlan>& plans);
    // Everything the station's journal has that the laboratory has not: runs,
    // corrections, scorings, conclusions.
    void Forward(TStation& station);
    // What both journals give, oldest first, as the laboratory orders them.
    std::vector<TMeasuredRun> BothJournals(const std::function<std::vector<TMeasuredRun>(TJournal&)>& read);

    // Declared ahead of the stations: members are destroyed in reverse order, so at the end the
    // journals go before the folder that holds their files.
    std::unique_ptr<QTemporaryDir> FDir;
    std::unique_ptr<TLabDatabase> FLab;
    TStation FFirst;
    TStation FSecond;
};

namespace {

QDateTime At(int month, int day, int hour = 10)
{
    // Local time on the full hour. The year is fixed, so the expected order and the date filters
    // don't depend on the day the test runs.
    return QDateTime(QDate(2025, month, day), QTime(hour, 0));
}

// Each journal numbers its runs by itself, so a number alone doesn't tell a run: both stations
// have a run 1. Station and number together do, as in "stacja-2/1".
QStringList Keys(const std::vector<TMeasuredRun>& runs)
{
    QStringList keys;
    for (const TMeasuredRun& run : runs)
        keys << QString("%1/%2").arg(run.Station).arg(run.Run);
    return keys;
}

}  // namespace

// Lets the filter travel through a test data column and QFETCH. The macro has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(TRunGroupFilter)

void TestLabProgress::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, so a missing server gives one clear
    // message instead of a failure in each of them.
    QVERIFY2(TestLabServer::IsThere(), "run through scripts/with-postgres, which starts the server");
}

void TestLabProgress::init()
{
    FDir = std::make_unique<QTemporaryDir>();
    FLab = std::make_unique<TLabDatabase>(TLabAddress::Parse(TestLabServer::Uri()));
    FLab->Open();
    // The server outlives a single test, so what the previous one forwarded would otherwise turn
    // up in the next one's lists.
    FLab->Work([](const QSqlDatabase& database) {
        QSqlQuery(database).exec("TRUNCATE scores, scorings, first_runs, corrections, conclusions, stimuli, runs");
    });
    FFirst = {"stacja-1", std::make_unique<TJournal>(FDir->filePath("1/wyniki.sqlite")), {}};
    FSecond = {"stacja-2", std::make_unique<TJournal>(FDir->filePath("2/wyniki.sqlite")), {}};
    // These become runs 1 to 4 of the first station. Run 1 carries a misspelt code that is
    // corrected below, run 3 belongs to another subject and operator, and run 4 has a
    // configuration of its own: programme 1, 73 stimuli, tempo 70.
    Record(FFirst, {TestRunPlan().Subject("K-01").At(At(1, 10)).Times({40, 50, 60}),
                    TestRunPlan().Subject("K-001").At(At(2, 10)).Times({45, -1, 52}),
                    TestRunPlan().Subject("K-002").At(At(2, 12)).Settings(TestSettings(2, 98)).Operator("Łucja"),
                    TestRunPlan().Subject("K-001").At(At(3, 1)).Settings(TestSettings(1, 73, 70))});
    // The second station starts again at run 1. The code with a leading space and a small letter
    // has to be found as K-001, and the run at 23:00 on the last day of March checks that a
    // filter's end date takes in the whole day.
    Record(FSecond, {TestRunPlan().Subject(" k-001").At(At(2, 11)).Times({30, 31}),
                     TestRunPlan().Subject("K-003").At(At(3, 31, 23)).Times({-1, -1})});
    // Corrected before the first forwarding, so the laboratory receives the run and its correction
    // in the same pass.
    FFirst.Journal->CorrectSubject(std::vector<qint64>{FFirst.Runs[0]}, "K-001", "literówka", "ola");
    TJournalScorings scorings(*FFirst.Journal);
    TRunScoring scoring;
    scoring.Group = TRunScoring::TGroupSource::Laboratory;
    scoring.ScoredAt = At(2, 10, 11);
    scoring.Operator = "ola";
    scoring.Scores = {{TMeasure::SredniCzas, 48, TScoreOutcome::Scored, 7, 77.0, 40}};
    // Runs 2 and 4 get the same scoring, sten 7 for SredniCzas. Run 2 keeps it, while run 4 is
    // scored again below, so the two show the difference.
    scorings.Record(FFirst.Runs[1], scoring);
    scorings.Record(FFirst.Runs[3], scoring);
    // Run 4 must reach the laboratory with its first scoring now; otherwise the second pass would
    // have no stored stens to replace.
    Forward(FFirst);
    // Scored again after it went: the newer scoring's stens replace the older's, those
    // it has not among them.
    scoring.ScoredAt = At(3, 2, 9);
    scoring.Scores = {{TMeasure::Czas, 25500, TScoreOutcome::Scored, 3, 10.0, 41}};
    scorings.Record(FFirst.Runs[3], scoring);
    Forward(FFirst);
    Forward(FSecond);
}

void TestLabProgress::Record(TStation& station, const std::vector<TestRunPlan>& plans)
{
    // Each plan is copied, so the station's name is put on the copy and the caller's list stays as
    // it was.
    for (TestRunPlan plan : plans) {
        TJournalRun run = TestRun(plan.Station(station.Name));
        // Validity is judged from the results, so a run without results is recorded without one.
        if (run.Results)
            run.Validity = JudgeValidity(*run.Results, {});
        station.Journal->Record(run);
        // The number is read after the journal has recorded the run. Tests use it to correct or
        // score that run later.
        station.Runs.push_back(run.Run);
    }
}

// Each kind of record is fetched, stored, and then acknowledged. Runs go first, because
// corrections, scorings, conclusions and validity all refer to a run. Acknowledging comes after
// storing, so a store that throws leaves its batch unacknowledged. One fetch of at most 100 per
// kind is enough for the handful recorded here; a test with more would have to repeat the call.
void TestLabProgress::Forward(TStation& station)
{
    TForwardQueue queue(station.Journal->Path(), TestLabServer::Uri());
    const std::vector<TForwardedRun> runs = queue.Next(100);
    FLab->Store(station.Name, runs);
    queue.Acknowledge(runs);
    const std::vector<TCorrection> corrections = queue.NextCorrections(100);
    FLab->StoreCorrections(station.Name, corrections);
    queue.AcknowledgeCorrections(corrections);
    const std::vector<TForwardedScoring> scorings = queue.NextScorings(100);
    TLabAssessment(*FLab).StoreScorings(station.Name, scorings);
    queue.AcknowledgeScorings(scorings);
    const std::vector<TConclusion> conclusions = queue.NextConclusions(100);
    StoreConclusions(*FLab, station.Name, conclusions);
    queue.AcknowledgeConclusions(conclusions);
    const std::vector<TForwardedValidity> judged = queue.NextValidity(100);
    StoreValidity(*FLab, station.Name, judged);
    queue.AcknowledgeValidity(judged);
}

std::vector<TMeasuredRun> TestLabProgress::BothJournals(const std::function<std::vector<TMeasuredRun>(TJournal&)>& read)
{
    std::vector<TMeasuredRun> runs = read(*FFirst.Journal);
    for (const TMeasuredRun& run : read(*FSecond.Journal))
        runs.push_back(run);
    // Station and number break ties between runs of the same moment, so the order is fully
    // determined. The tests compare by index and would otherwise depend on which journal was read
    // first.
    std::sort(runs.begin(), runs.end(), [](const TMeasuredRun& a, const TMeasuredRun& b) {
        return std::tie(a.RecordedAt, a.Station, a.Run) < std::tie(b.RecordedAt, b.Station, b.Run);
    });
    return runs;
}

void TestLabProgress::subjectsRunsOfEveryStation()
{
    const std::vector<TMeasuredRun> runs = LabSubjectRuns(*FLab, "K-001");
    // In order of time: January 10, February 10, February 11, March 1. The second station's run
    // falls between two of the first's, so lists merely put end to end would fail.
    QCOMPARE(Keys(runs), (QStringList{"stacja-1/1", "stacja-1/2", "stacja-2/1", "stacja-1/4"}));
    QVERIFY(runs[0].SubjectCorrected);
    QCOMPARE(runs[0].OriginalSubject, QString("K-01"));
    QCOMPARE(runs[0].Subject, QString("K-001"));
    // The code is matched without regard to case and outer space, yet given back as it was typed
    // at the station.
    QCOMPARE(runs[2].Subject, QString(" k-001"));
    QCOMPARE(runs[1].Sten(TMeasure::SredniCzas), std::optional<int>(7));
    QCOMPARE(runs[0].Sten(TMeasure::SredniCzas), std::nullopt);
    // The whole set of stens is compared, not just Czas: the 7 that run 4 had for SredniCzas from
    // its older scoring must be gone, leaving the 3 alone.
    TMeasuredRun::TStens rescored;
    rescored[std::size_t(TMeasure::Czas)] = 3;
    QCOMPARE(runs[3].Stens, rescored);
    // Every figure and moment as each station's journal gives it.
    const std::vector<TMeasuredRun> local = BothJournals(
        [](TJournal& journal) { return SubjectRuns(journal, "k-001"); });
    // Comparing the keys first also guards the loop: QCOMPARE leaves the test on a difference, so
    // local[i] exists for each i of runs.
    QCOMPARE(Keys(local), Keys(runs));
    for (std::size_t i = 0; i < runs.size(); ++i) {
        QCOMPARE(runs[i].Values, local[i].Values);
        QCOMPARE(runs[i].Stens, local[i].Stens);
        QCOMPARE(runs[i].RecordedAt, local[i].RecordedAt);
        QCOMPARE(runs[i].Operator, local[i].Operator);
        QCOMPARE(runs[i].Tempo, local[i].Tempo);
    }
    // After the correction nothing is left under the old code; run 1 is found under K-001 alone.
    QCOMPARE(Keys(LabSubjectRuns(*FLab, "K-01")), QStringList{});
    QCOMPARE(Keys(LabSubjectRuns(*FLab, "k-003")), QStringList{"stacja-2/2"});
}

void TestLabProgress::groupRunsAsTheJournalsGiveThem_data()
{
    QTest::addColumn<TRunGroupFilter>("filter");
    QTest::addColumn<QStringList>("expected");
    const auto filter = [](const std::function<void(TRunGroupFilter&)>& set) {
        // Starts from a default filter, which restricts nothing, as the first row shows. A row
        // sets just the fields it is about.
        TRunGroupFilter made;
        set(made);
        return made;
    };
    QTest::newRow("everything") << TRunGroupFilter{} << QStringList{"stacja-1/1", "stacja-1/2", "stacja-2/1",
                                                                    "stacja-1/3", "stacja-1/4", "stacja-2/2"};
    QTest::newRow("February") << filter([](auto& f) { f.From = QDate(2025, 2, 1), f.To = QDate(2025, 2, 28); })
                              << QStringList{"stacja-1/2", "stacja-2/1", "stacja-1/3"};
    // From and To are the same day and the run was made at 23:00, so an end date read as midnight
    // at its start would miss it.
    QTest::newRow("the last day of March")
        << filter([](auto& f) { f.From = f.To = QDate(2025, 3, 31); }) << QStringList{"stacja-2/2"};
    QTest::newRow("one station") << filter([](auto& f) { f.Station = "stacja-2"; })
                                 << QStringList{"stacja-2/1", "stacja-2/2"};
    QTest::newRow("PR 1, 73 stimuli, tempo 70")
        << filter([](auto& f) { f.Programme = 1, f.Stimuli = 73, f.Tempo = 70; }) << QStringList{"stacja-1/4"};
    // Recorded as "Łucja": the operator is matched without regard to case, for a letter outside
    // ASCII too.
    QTest::newRow("an operator") << filter([](auto& f) { f.Operator = "łucja"; }) << QStringList{"stacja-1/3"};
}

void TestLabProgress::groupRunsAsTheJournalsGiveThem()
{
    QFETCH(TRunGroupFilter, filter);
    QFETCH(QStringList, expected);
    const std::vector<TMeasuredRun> runs = LabGroupRuns(*FLab, filter);
    QCOMPARE(Keys(runs), expected);
    const std::vector<TMeasuredRun> local = BothJournals([&](TJournal& journal) { return GroupRuns(journal, filter); });
    // The journals are held to the same expected list, so both sides can't agree on a wrong
    // answer, and the two lists are of equal length for the loop below.
    QCOMPARE(Keys(local), expected);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        QCOMPARE(runs[i].Values, local[i].Values);
        QCOMPARE(runs[i].Stens, local[i].Stens);
    }
}

// The window's reading goes through the worker's thread and back.
void TestLabProgress::windowReadsTheLaboratory()
{
    // Declared before the worker, which keeps a pointer to it, and so destroyed after it. The
    // windows come later still and are gone before the worker their sources refer to.
    QObject receiver;
    TLabWorker worker(&receiver);
    TLabSettings settings;
    settings.SavedUri = TestLabServer::Uri();
    // The lambda holds its own copy of the settings, so changing the address further down doesn't
    // affect this source.
    const TRunSource lab = LabRunSource([settings] { return settings; }, [&worker]() -> TLabWorker& { return worker; });
    TProgressServices services{[lab] { return std::vector<TRunSource>{lab}; }, {}, {}, {}};
    TProgressWindow window(services, "K-001", 0, std::nullopt, nullptr);
    // Right after construction the answer can't be there yet: it is handed back through the event
    // loop, which first runs in the wait below.
    QCOMPARE(window.Shown->text(), QString("wczytywanie…"));
    // The newest run's configuration first.
    QTRY_COMPARE_WITH_TIMEOUT(window.Shown->text(), QString("badań: 1 z 4"), Patience);
    QCOMPARE(window.ConfigurationBox->currentText(), QString("PR 1, 73 bodźce, tempo 70"));
    window.ConfigurationBox->setCurrentIndex(0);
    // Setting the index from code doesn't emit activated, which Qt keeps for a choice made by the
    // user, so the test emits it. Entry 0 then shows all four runs instead of the one with the
    // newest configuration.
    emit window.ConfigurationBox->activated(0);
    QCOMPARE(window.Table->rowCount(), 4);

    // A laboratory that cannot be read is told in the window.
    settings.SavedUri = "postgresql://velmora@127.0.0.1:1/nic";
    // A new source is needed, since it copies the changed settings.
    const TRunSource away = LabRunSource([settings] { return settings; },
                                         [&worker]() -> TLabWorker& { return worker; });
    TProgressWindow unread({[away] { return std::vector<TRunSource>{away}; }, {}, {}, {}}, "K-001", 0, std::nullopt,
                           nullptr);
    // Only the beginning is compared, because the rest is the reason of the failure and may differ
    // between systems.
    QTRY_VERIFY_WITH_TIMEOUT(unread.Shown->text().startsWith("Nie można odczytać badań: "), Patience);
    QCOMPARE(unread.Table->rowCount(), 0);
}

// A subject's runs of one day at both stations on one sheet, with a conclusion one
// station wrote of the other's run.
void TestLabProgress::examinationAtEveryStation()
{
    // Added to what init recorded: run 5 of the first station at 15:00 and run 3 of the second at
    // 12:00. With run 2 from 10:00 the day has three runs, alternating between the stations.
    Record(FFirst, {TestRunPlan().Subject("K-001").At(At(2, 10, 15)).Settings(TestSettings(2, 49))});
    Record(FSecond, {TestRunPlan().Subject("k-001").At(At(2, 10, 12))});
    // Scored twice: the newer scoring is the run's.
    TRunScoring scoring;
    scoring.Group = TRunScoring::TGroupSource::Laboratory;
    scoring.ScoredAt = At(2, 10, 16);
    scoring.Operator = "ola";
    scoring.Scores = {{TMeasure::Czas, 25500, TScoreOutcome::Scored, 3, 10.0, 41}};
    TJournalScorings(*FFirst.Journal).Record(FFirst.Runs.back(), scoring);
    // ScoredAt is the same as in the first scoring, so the moment can't tell which is newer; the
    // one recorded later has to win. It has two scores against one, which the size check below
    // relies on.
    scoring.Scores = {{TMeasure::Bledy, 10700, TScoreOutcome::Scored, 9, 95.0, 41},
                      {TMeasure::Czas, 25500, TScoreOutcome::Scored, 4, 20.0, 41}};
    TJournalScorings(*FFirst.Journal).Record(FFirst.Runs.back(), scoring);
    Forward(FFirst);
    Forward(FSecond);
    const QDate day(2025, 2, 10);
    const std::vector<TJournalRun> runs = LabExaminationOf(*FLab, " K-001", day).Runs;
    QStringList keys;
    for (const TJournalRun& run : runs)
        keys << QString("%1/%2").arg(run.Station).arg(run.Run);
    // Neither the other day's runs of the subject nor another subject's.
    QCOMPARE(keys, (QStringList{"stacja-1/2", "stacja-2/3", "stacja-1/5"}));
    // Each with its newest scoring and its validity, as a run loaded whole has them.
    for (const TJournalRun& run : runs) {
        const TJournalRun whole = FLab->Load(std::vector<TLabRunKey>{{run.Station, run.Run}}).front();
        QCOMPARE(run.Scoring.has_value(), whole.Scoring.has_value());
        // Presence is asked for as well, since two missing validities would compare equal.
        QVERIFY(run.Validity && run.Validity == whole.Validity);
    }
    QCOMPARE(runs[0].Scoring->Scores, FLab->Load(std::vector<TLabRunKey>{{"stacja-1", 2}}).front().Scoring->Scores);
    QCOMPARE(runs[2].Scoring->Scores.size(), std::size_t(2));
    QCOMPARE(runs[2].Scoring->Scores, FLab->Load(std::vector<TLabRunKey>{{"stacja-1", 5}}).front().Scoring->Scores);
    QVERIFY(!runs[1].Scoring);
    QCOMPARE(runs[0].Results, FFirst.Journal->Load(std::vector<qint64>{2}).front().Results);
    QCOMPARE(runs[1].Operator, QString("ola"));

    // Written at the second station, of the examination's first run, the first
    // station's.
    KeepConclusion(*FSecond.Journal, runs[0], "Bez przeciwwskazań.", "Łucja", "stacja-2");
    Forward(FSecond);
    const std::vector<TConclusion> conclusions = LabExaminationOf(*FLab, "K-001", day).Conclusions;
    QCOMPARE(conclusions.size(), std::size_t(1));
    QCOMPARE(conclusions[0].Station, QString("stacja-2"));
    QCOMPARE(conclusions[0].RunStation, QString("stacja-1"));
    QCOMPARE(conclusions[0].Text, QString("Bez przeciwwskazań."));

    // The sheet reads it all through the worker.
    QObject receiver;
    TLabWorker worker(&receiver);
    TLabSettings settings;
    settings.SavedUri = TestLabServer::Uri();
    TExaminationServices services{
        LabExaminationSource([settings] { return settings; }, [&worker]() -> TLabWorker& { return worker; }), {}, {},
        {}};
    TExaminationWindow window(services, {"k-001", day, ""}, nullptr);
    QTRY_COMPARE(window.Shown->text(), QString("badań: 3"));
    QVERIFY(window.Facts->text().contains("Stacje: stacja-1, stacja-2"));
    // The name includes the station, because the number alone could mean a run of either one.
    QCOMPARE(window.Sheet().Runs[1].Name, QString("stacja-2 nr 3"));
    QCOMPARE(window.Conclusion->toPlainText(), QString("Bez przeciwwskazań."));
    QVERIFY(window.ConclusionMade->text().endsWith(", operator Łucja, stacja stacja-2"));
}

VELMORA_APP_TEST_MAIN(TestLabProgress)
#include "tst_labprogress.moc"
