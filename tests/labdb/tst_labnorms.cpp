/*
 * Drives norm sets, scorings and runs through the whole path between stations and a PostgreSQL
 * laboratory database. A test writes into the SQLite journal of a station, calls Forward to let a
 * real forwarder exchange data with the laboratory, then reads the tables with plain SQL or
 * queries them through the laboratory classes. Stations are just names, each with its own journal,
 * so the order of the Forward calls decides whose data arrives first. The temporary directory and
 * the emptied laboratory are renewed before each test function and data row, so nothing carries
 * over between them.
 */
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "ForwardStatus.h"
#include "Journal.h"
#include "JournalNorms.h"
#include "JournalScorings.h"
#include "LabAddress.h"
#include "LabDatabase.h"
#include "LabForwarder.h"
#include "LabAssessment.h"
#include "LabSchema.h"
#include "SqlRows.h"
#include "TestRun.h"
#include "TestLabServer.h"
#include "TestPatience.h"

using namespace std::chrono_literals;

// Norm sets and scorings on their way to a real laboratory database (scripts/with-postgres)
// and back to every station, and the laboratory's own norms from every station's runs.
class TestLabNorms : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void setsAndScoringsReachTheLaboratory();
    void everyStationGetsTheLaboratorysSets();
    void anotherSetUnderTheSameVersionIsRefused();
    void groupOfTheLaboratory_data();
    void groupOfTheLaboratory();
    void migratesALaboratoryWithRuns();
    void groupsOfSubjectsInTheLaboratory();

private:
    // Stations share the file name and differ only by subdirectory, so "A" and "B" give two
    // separate journals inside the current temporary directory.
    QString Journal(const QString& station) const { return FDir->filePath(station + "/wyniki.sqlite"); }
    // Runs the station's forwarder until it has done a whole step with nothing waiting.
    void Forward(const QString& station);

    // Replaced in init; destroying the previous QTemporaryDir deletes its directory with the
    // journals of the test before.
    std::unique_ptr<QTemporaryDir> FDir;
};

namespace {

const TForwardTiming Quick{50ms, 400ms, 200ms, 50};
// Programme 1 at tempo 30 with 49 stimuli. Group queries list the same configuration in another
// order, programme, stimuli, tempo, as in {1, 49, 30}; swapping the last two would make the query
// match none of these runs.
const TTestSettings Pr1{1, 30, THand::Right, TLayout::Fixed, 49};

// Runs one SQL statement on a connection of its own and returns the rows as text, with SQL nulls
// as "NULL". Statements without a result, such as CREATE or INSERT, are expected to give an empty
// list, which the migration test relies on.
QList<QStringList> Lab(const QString& sql)
{
    // The rows are declared outside the inner block because the query has to be gone before
    // removeDatabase: Qt cannot cleanly drop a connection that a live query still uses, and the
    // next call takes the same connection name again.
    QList<QStringList> rows;
    {
        QSqlQuery query(TestLabServer::Connect("lab-reader"));
        // Must be set before exec. It makes the driver hand numeric columns over as strings, so a
        // raw score reads "0.40" with its scale kept; as a double it would become "0.4" and the
        // comparisons would fail.
        query.setNumericalPrecisionPolicy(QSql::HighPrecision);
        query.exec(sql);
        rows = TextRows(query);
    }
    QSqlDatabase::removeDatabase("lab-reader");
    return rows;
}

TLabAddress Address()
{
    return TLabAddress::Parse(TestLabServer::Uri());
}

TNormSet Set(const std::string& name, int sten)
{
    return {name, 0, {{2, 1, 49, std::nullopt, TMeasure::SredniCzas, std::nullopt, 60, sten, 5000}}};
}

// A run of the subject with the given mean reaction time, recorded at the day of March.
qint64 Record(const QString& journal, const QString& subject, int mean, int day, const TTestSettings& settings = Pr1,
              const TSubjectFacts& facts = {})
{
    // Noon UTC on the given day fixes the order of runs across stations, which decides which run
    // of a subject is the first one.
    TJournalRun run = TestRun(subject, mean, 42, settings, QDateTime(QDate(2025, 3, day), QTime(12, 0), Qt::UTC));
    run.Facts = facts;
    TJournal(journal).Record(run);
    // Read after recording, as the number is what scorings and laboratory keys use to refer to the
    // run.
    return run.Run;
}

// Names version 1, so it fits only a set that was the first imported under its name in that
// journal.
TRunScoring Scoring(const QString& set, int sten)
{
    TRunScoring scoring;
    scoring.NormSet = set;
    scoring.Version = 1;
    scoring.ScoredAt = QDateTime(QDate(2025, 3, 20), QTime(9, 0), Qt::UTC);
    scoring.Operator = "ola";
    scoring.Scores = {{TMeasure::SredniCzas, 40, TScoreOutcome::Scored, sten, 50.0, 0}};
    return scoring;
}

}  // namespace

void TestLabNorms::initTestCase()
{
    // A failure in initTestCase makes Qt Test skip all the test functions, so none of them waits
    // for a server that is not there.
    QVERIFY2(TestLabServer::IsThere(), "run through scripts/with-postgres, which starts the server");
}

// Qt Test calls this before each test function and again for each data row, so the three rows of
// groupOfTheLaboratory can record the same runs without adding to each other.
void TestLabNorms::init()
{
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
    {
        // The block ends the handle's life before the connection is removed by name.
        const QSqlDatabase owner = TestLabServer::Connect("owner");
        QVERIFY(TestLabServer::MakeEmpty(owner));
    }
    QSqlDatabase::removeDatabase("owner");
}

void TestLabNorms::Forward(const QString& station)
{
    TLabSettings settings;
    settings.SavedUri = TestLabServer::Uri();
    settings.Station = station;
    // The callback captures status and reports by reference, so they and the receiver are declared
    // before the forwarder: locals are destroyed in reverse order, and the forwarder goes first.
    QObject receiver;
    TForwardStatus status;
    int reports = 0;
    int settled = -1;
    TLabForwarder forwarder(Journal(station), settings, &receiver,
                            [&](const TForwardStatus& now) {
                                status = now;
                                ++reports;
                            },
                            Quick);
    // A step publishes its status before the sets and scorings go: two more after the
    // runs are there and the step has ended.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            // Remembers the report count at the first poll that finds the station connected,
            // without a problem and with nothing waiting. If that is 3, the wait ends once 5
            // reports are in. The macro keeps evaluating this while it processes events, and fails
            // after Patience.
            if (settled < 0 && status.Connected && status.Problem.isEmpty() && status.Waiting == 0)
                settled = reports;
            return settled >= 0 && reports >= settled + 2;
        }(),
        Patience);
    QVERIFY2(status.Problem.isEmpty(), qPrintable(status.Problem));
}

void TestLabNorms::setsAndScoringsReachTheLaboratory()
{
    const qint64 run = Record(Journal("A"), "K-1", 40, 1);
    {
        TJournal journal(Journal("A"));
        TJournalNorms(journal).Import({Set("Kierowcy", 5)}, "kierowcy.csv", {"A", "ola"});
        TRunScoring scoring = Scoring("Kierowcy", 5);
        TJournalScorings(journal).Record(run, scoring);
        TRunScoring laboratory;
        // A scoring against the laboratory's own group carries no norm set or version. In the
        // table it appears as "normy pracowni" with a NULL version, and its group size and period
        // are filled instead.
        laboratory.Group = TRunScoring::TGroupSource::Laboratory;
        laboratory.PeriodTo = QDate(2025, 3, 31);
        laboratory.ScoredAt = QDateTime(QDate(2025, 3, 21), QTime(9, 0), Qt::UTC);
        laboratory.Operator = "ewa";
        laboratory.Scores = {{TMeasure::Poprawne, 4200, TScoreOutcome::Scored, 3, 12.5, 31},
                             {TMeasure::NajkrotszyCzas, std::nullopt, TScoreOutcome::NoData, std::nullopt,
                              std::nullopt, 0}};
        TJournalScorings(journal).Record(run, laboratory);
    }
    Forward("A");

    // The fingerprint is compared inside the SQL, so the row shows "true" rather than a hash. It
    // is computed here from a set still at version 0 and must match the one stored as version 1,
    // so the version must not influence it.
    QCOMPARE(Lab("SELECT name, version, station, operator, source, fingerprint = '" +
                 NormFingerprint([] {
                     TNormSet set = Set("Kierowcy", 5);
                     return set;
                 }()) +
                 "' FROM norm_sets"),
             (QList<QStringList>{{"Kierowcy", "1", "A", "ola", "kierowcy.csv", "true"}}));
    QCOMPARE(Lab("SELECT line, programme, stimuli, tempo, measure, range_from, range_to, sten, percentile"
                 " FROM norm_rows"),
             (QList<QStringList>{{"2", "1", "49", "NULL", "sredni_czas", "NULL", "60", "5", "5000"}}));
    // Raw values are kept in hundredths: 40 is read as 0.40 and 4200 as 42.00. The epoch
    // 1742461200 is 20 March 2025, 9:00 UTC, from Scoring. Both scorings of the run stay in the
    // table, and only the rows of the later one are marked latest.
    QCOMPARE(Lab("SELECT station, run, norm_set, norm_version, measure, raw, sten, percentile, outcome, group_size,"
                 " group_source, period_from, period_to, extract(epoch FROM scored_at)::bigint, operator, latest"
                 " FROM run_scores ORDER BY scoring, measure"),
             (QList<QStringList>{
                 {"A", "1", "Kierowcy", "1", "sredni_czas", "0.40", "5", "50.0", "scored", "NULL", "NULL", "NULL",
                  "NULL", "1742461200", "ola", "false"},
                 {"A", "1", "normy pracowni", "NULL", "najkrotszy_czas", "NULL", "NULL", "NULL", "no_data", "0",
                  "laboratory", "NULL", "2025-03-31", "1742547600", "ewa", "true"},
                 {"A", "1", "normy pracowni", "NULL", "poprawne", "42.00", "3", "12.5", "scored", "31",
                  "laboratory", "NULL", "2025-03-31", "1742547600", "ewa", "true"},
             }));
    // A run read back from the laboratory brings its newest scoring.
    TLabDatabase database(Address());
    database.Open();
    const std::vector<TLabRunKey> keys{{"A", run}};
    const std::vector<TJournalRun> loaded = database.Load(keys);
    QCOMPARE(loaded.size(), std::size_t(1));
    QVERIFY(loaded[0].Scoring);
    QCOMPARE(loaded[0].Scoring->PeriodTo, QDate(2025, 3, 31));
    QCOMPARE(loaded[0].Scoring->Scores.size(), std::size_t(2));
    QCOMPARE(loaded[0].Scoring->Scores[0], (TMeasureScore{TMeasure::Poprawne, 4200, TScoreOutcome::Scored, 3, 12.5, 31}));
    // The history lists the sten of PR 1's main measure, the correct answers.
    const TLabHistory history = database.History({}, {TLabHistoryPage::TFrom::Newest, {}, 10});
    QCOMPARE(history.Rows.at(0).Run.Sten, std::optional<int>(3));
}

void TestLabNorms::everyStationGetsTheLaboratorysSets()
{
    Record(Journal("A"), "K-1", 40, 1);
    {
        TJournal journal(Journal("A"));
        TJournalNorms(journal).Import({Set("Kierowcy", 5), Set("Operatorzy", 6)}, "n.csv", {"A", "ola"});
    }
    Forward("A");
    Record(Journal("B"), "K-2", 40, 2);
    // Has to follow A's forwarding: this step both sends B's run and copies the laboratory's sets,
    // which are there by now, into B's journal.
    Forward("B");
    TJournal journal(Journal("B"));
    const std::vector<TStoredNormSet> copies = TJournalNorms(journal).Sets();
    QCOMPARE(copies.size(), std::size_t(2));
    QCOMPARE(copies[0].Name(), QString("Kierowcy"));
    QCOMPARE(copies[0].Station, QString("A"));
    QCOMPARE(copies[0].Fingerprint, NormFingerprint(copies[0].Set));
    QCOMPARE(copies[1].Set.Rows, Set("Operatorzy", 6).Rows);
    // A station importing the same name afterwards makes the laboratory's next version.
    QCOMPARE(TJournalNorms(journal).Import({Set("Kierowcy", 7)}, "k.csv", {"B", "ewa"}).at(0).Set.Version, 2);
    Forward("B");
    QCOMPARE(Lab("SELECT name, version, station FROM norm_sets ORDER BY name, version"),
             (QList<QStringList>{{"Kierowcy", "1", "A"}, {"Kierowcy", "2", "B"}, {"Operatorzy", "1", "A"}}));
}

// Two stations away from the laboratory imported different sets under one name: the
// first to arrive is the laboratory's, the other stays at its station with its scorings.
void TestLabNorms::anotherSetUnderTheSameVersionIsRefused()
{
    const qint64 a = Record(Journal("A"), "K-1", 40, 1);
    const qint64 b = Record(Journal("B"), "K-2", 40, 2);
    // Both stations import "Kierowcy" as version 1 with different stens, 5 and 9, plus a set named
    // after the station. The second set shows that a refusal concerns one set and does not hold
    // back the others.
    for (const auto& [station, run, sten] : {std::tuple{QString("A"), a, 5}, std::tuple{QString("B"), b, 9}}) {
        TJournal journal(Journal(station));
        TJournalNorms(journal).Import({Set("Kierowcy", sten), Set(station.toStdString(), 4)}, "k.csv",
                                      {station, "ola"});
        TRunScoring scoring = Scoring("Kierowcy", sten);
        TJournalScorings(journal).Record(run, scoring);
    }
    Forward("A");
    Forward("B");
    QCOMPARE(Lab("SELECT name, version, station FROM norm_sets ORDER BY name"),
             (QList<QStringList>{{"A", "1", "A"}, {"B", "1", "B"}, {"Kierowcy", "1", "A"}}));
    // Only A's score is there. B's scoring refers to its refused set, and under the laboratory's
    // version 1 it would point at A's different rows.
    QCOMPARE(Lab("SELECT station, sten FROM run_scores ORDER BY station"), (QList<QStringList>{{"A", "5"}}));
    TJournal journal(Journal("B"));
    const std::vector<TStoredNormSet> sets = TJournalNorms(journal).Sets();
    // Sorted by name, B's journal holds "A" copied from the laboratory, its own accepted "B", and
    // its own refused "Kierowcy", which A's set must not overwrite.
    QCOMPARE(sets.size(), std::size_t(3));
    QCOMPARE(sets[2].Refused, QString("w bazie laboratorium jest już inna norma „Kierowcy” w wersji 1 (ze stacji A)"));
    QCOMPARE(sets[1].Refused, QString());
    // Station B keeps its own, and still scores with it.
    QCOMPARE(sets[2].Set.Rows.at(0).Sten, std::optional<int>(9));
}

void TestLabNorms::groupOfTheLaboratory_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QList<int>>("means");

    // Station A: K-1 on the 1st, K-2 on the 3rd (and once more), a damaged run of K-4;
    // station B: K-1 again on the 2nd, K-3 on the 4th, K-5 in another configuration.
    QTest::newRow("all but the scored subject") << "K-9" << QDate() << QList<int>{40, 50, 70};
    // The scored subject is left out of the group, and "k-2" must match the recorded "K-2", so 50
    // goes.
    QTest::newRow("a retest across stations weighs once") << "k-2" << QDate() << QList<int>{40, 70};
    // K-1 drops out altogether: the first run is chosen before the period is applied, so the run
    // of the 2nd does not take the place of the one from the 1st.
    QTest::newRow("from the 2nd") << "K-9" << QDate(2025, 3, 2) << QList<int>{50, 70};
}

void TestLabNorms::groupOfTheLaboratory()
{
    QFETCH(QString, subject);
    QFETCH(QDate, from);
    QFETCH(QList<int>, means);

    Record(Journal("A"), "K-1", 40, 1);
    Record(Journal("A"), "K-2", 50, 3);
    Record(Journal("A"), "K-2", 10, 5);
    // Subject and settings are those of the queried configuration, so the damage is what keeps K-4
    // out of the group.
    TJournalRun damaged = TJournalRun::DamagedReception(QByteArray(400, 'x'));
    damaged.Subject = "K-4";
    damaged.Settings = Pr1;
    TJournal(Journal("A")).Record(damaged);
    // Lower case and a trailing space must still make this the same subject as A's K-1; taken as a
    // new one, it would add 20 to the group.
    Record(Journal("B"), "k-1 ", 20, 2);
    Record(Journal("B"), "K-3", 70, 4);
    Record(Journal("B"), "K-5", 10, 4, {2, 30, THand::Right, TLayout::Fixed, 49});
    Forward("A");
    Forward("B");

    TGroupQuery query{{1, 49, 30}, subject, from, QDate(), {}};
    // The value to be ranked, placed at the index of its measure; the counts are read back at the
    // same index.
    query.Values[std::size_t(TMeasure::SredniCzas)] = 50;
    TLabDatabase database(Address());
    database.Open();
    const TGroupCounts counts = TLabAssessment(database).GroupCounts(query);
    const std::vector<long long> group(means.begin(), means.end());
    QCOMPARE(counts[std::size_t(TMeasure::SredniCzas)], RankCounts(group, 50, TMeasure::SredniCzas));
    // The same counts as the journal of one station would give for its own runs.
    TJournal journal(Journal("B"));
    // B's journal knows only its own runs, so here K-1's first run is the 20 of the 2nd and the
    // group is 20 and 70. The start date is cleared so that all three data rows expect the same
    // result.
    TGroupQuery local = query;
    local.From = QDate();
    QCOMPARE(TJournalScorings(journal).GroupCounts(local)[std::size_t(TMeasure::SredniCzas)],
             RankCounts(std::vector<long long>{20, 70}, 50, TMeasure::SredniCzas));
}

// A laboratory of the release before, with runs: its first runs are found at once.
void TestLabNorms::migratesALaboratoryWithRuns()
{
    TLabDatabase database(Address());
    // Only the first two migrations are applied by hand, and schema_version is set to 2 to match,
    // so Open has to carry out the rest on tables that already hold runs.
    const std::vector<TMigration> before(LabMigrations().begin(), LabMigrations().begin() + 2);
    for (const TMigration& step : before)
        for (const QString& statement : step.Statements)
            QCOMPARE(Lab(statement), QList<QStringList>{});
    QCOMPARE(Lab("CREATE TABLE schema_version (version integer NOT NULL)"), QList<QStringList>{});
    QCOMPARE(Lab("INSERT INTO schema_version VALUES (2)"), QList<QStringList>{});
    const QString insert = "INSERT INTO runs (station, local_run, recorded_at, subject, port, programme, tempo,"
                           " stimuli, status, mean, answered, frame) VALUES ";
    // Covers the cases the first runs depend on: the earlier run of K-1 is at B under ' k-1',
    // K-2's earliest run is damaged, and K-2's good run has no tempo and no answered stimuli.
    QCOMPARE(Lab(insert + "('A', 1, '2025-03-02T12:00:00Z', 'K-1', 'COM1', 1, 30, 49, 'ok', 40, 2, ''),"
                          "('B', 1, '2025-03-01T12:00:00Z', ' k-1', 'COM1', 1, 30, 49, 'ok', 45, 2, ''),"
                          "('B', 2, '2025-03-01T12:00:00Z', 'K-2', 'COM1', 1, 30, 49, 'damaged', NULL, NULL, ''),"
                          "('B', 3, '2025-03-03T12:00:00Z', 'K-2', 'COM1', 2, NULL, 73, 'ok', 50, 0, '')"),
             QList<QStringList>{});
    database.Open();
    QCOMPARE(database.SchemaVersion(), LabMigrations().back().Version);
    // B's run of the 1st wins over A's of the 2nd, with the subject trimmed and in lower case. For
    // K-2 the damaged run is passed over, the missing tempo becomes 0, and the mean of 50 turns
    // into NULL because nothing was answered.
    QCOMPARE(Lab("SELECT programme, stimuli, tempo, subject_key, station, local_run, sredni_czas FROM first_runs"
                 " ORDER BY subject_key"),
             (QList<QStringList>{{"1", "49", "30", "k-1", "B", "1", "45"}, {"2", "73", "0", "k-2", "B", "3", "NULL"}}));
}

// Norm tables for groups of subjects, scores naming their stratum, and the laboratory's
// own norms of a stratum, across stations.
void TestLabNorms::groupsOfSubjectsInTheLaboratory()
{
    TNormSet stratified = Set("Kierowcy", 5);
    // The first row is for women of 55 to 64 in one named group; the second, copied from it, is
    // for anyone from 65 up. An unset bound, sex or group means no restriction and is stored as
    // NULL.
    stratified.Rows[0].Stratum = {55, 64, TSex::Female, "Kierowcy zawodowi"};
    stratified.Rows.push_back(stratified.Rows[0]);
    stratified.Rows[1].Line = 3;
    stratified.Rows[1].Stratum = {65, std::nullopt, std::nullopt, {}};
    // K-1, K-2 and K-3 are women between 55 and 64, K-4 is a man of that age, and K-5 is a woman
    // of unknown age. The queries below tell them apart by these facts.
    const qint64 run = Record(Journal("A"), "K-1", 40, 1, Pr1, {63, TSex::Female, "Kierowcy zawodowi"});
    Record(Journal("A"), "K-2", 50, 2, Pr1, {60, TSex::Female, "KIEROWCY ŁÓDŹ"});
    Record(Journal("B"), "K-3", 30, 3, Pr1, {58, TSex::Female, "kierowcy łódź"});
    Record(Journal("B"), "K-4", 70, 4, Pr1, {58, TSex::Male, {}});
    Record(Journal("B"), "K-5", 20, 5, Pr1, {std::nullopt, TSex::Female, {}});
    {
        TJournal journal(Journal("A"));
        TJournalNorms(journal).Import({stratified}, "k.csv", {"A", "ola"});
        TRunScoring scoring = Scoring("Kierowcy", 5);
        scoring.Scores[0].Stratum = "55–64 lata, K, Kierowcy zawodowi";
        // A measure that could not be scored because the subject's group is not known: the missing
        // fact decides the stored outcome, here "no_subject_group", with sten and stratum left
        // NULL.
        TMeasureScore lacking{TMeasure::Bledy, 0, TScoreOutcome::MissingFacts, {}, {}, 0};
        lacking.Missing.Group = true;
        scoring.Scores.push_back(lacking);
        TJournalScorings(journal).Record(run, scoring);
    }
    Forward("A");
    Forward("B");

    QCOMPARE(Lab("SELECT line, age_from, age_to, sex, subject_group, fingerprint = '" + NormFingerprint(stratified) +
                 "' FROM norm_rows JOIN norm_sets USING (name, version) ORDER BY line"),
             (QList<QStringList>{{"2", "55", "64", "K", "Kierowcy zawodowi", "true"},
                                 {"3", "65", "NULL", "NULL", "NULL", "true"}}));
    QCOMPARE(Lab("SELECT measure, sten, outcome, stratum FROM run_scores ORDER BY measure"),
             (QList<QStringList>{{"bledy", "NULL", "no_subject_group", "NULL"},
                                 {"sredni_czas", "5", "scored", "55–64 lata, K, Kierowcy zawodowi"}}));
    TLabDatabase database(Address());
    database.Open();
    const std::vector<TLabRunKey> keys{{"A", run}};
    // The mean time was recorded first but is loaded second, after Bledy, so loaded scores do not
    // keep the order in which they were recorded.
    QCOMPARE(database.Load(keys).at(0).Scoring->Scores.at(1).Stratum, std::string("55–64 lata, K, Kierowcy zawodowi"));
    TJournal journal(Journal("B"));
    QCOMPARE(TJournalNorms(journal).Find("Kierowcy")->Set.Rows, stratified.Rows);

    // Women of 55-64 of every station but K-1 herself; a group folds case and Polish letters.
    TGroupQuery query{{1, 49, 30}, "K-1", {}, {}, {}, {55, 64, TSex::Female, {}}};
    query.Values[std::size_t(TMeasure::SredniCzas)] = 45;
    QCOMPARE(TLabAssessment(database).GroupCounts(query)[std::size_t(TMeasure::SredniCzas)],
             RankCounts(std::vector<long long>{50, 30}, 45, TMeasure::SredniCzas));
    query.Stratum = {{}, {}, {}, "Kierowcy Łódź"};
    QCOMPARE(TLabAssessment(database).GroupCounts(query)[std::size_t(TMeasure::SredniCzas)],
             RankCounts(std::vector<long long>{50, 30}, 45, TMeasure::SredniCzas));
    // Splits by age band and sex but not by group, and leaves no subject out, so K-1 counts too:
    // three women and one man of 55 to 64. K-5 goes to a separate entry that names age as the
    // missing fact, and the sizes add up to all five subjects.
    const TStrataQuery strata{{1, 49, 30}, {}, {}, {true, true, false, DefaultAgeBands()}};
    QCOMPARE(TLabAssessment(database).StratumSizes(strata),
             (std::vector<TStratumSize>{{TStratumFit::Covers, {55, 64, TSex::Female, {}}, {}, 3},
                                        {TStratumFit::Covers, {55, 64, TSex::Male, {}}, {}, 1},
                                        {TStratumFit::Unknown, {}, {true, false, false}, 1}}));
}

// Provides a main with a QCoreApplication and no GUI, whose event loop the waiting in Forward
// needs. The moc output is included below because the Q_OBJECT class is defined in this source
// file.
QTEST_GUILESS_MAIN(TestLabNorms)
#include "tst_labnorms.moc"
