/*
 * Tests the journal's norms, scorings and first runs against a real SQLite file in a temporary
 * directory that is new for each test. A test opens a TJournal on that file, hands it to
 * TJournalNorms or TJournalScorings, and checks what they wrote. It reads back through the same
 * classes and, where the stored form matters, through Select, which runs plain SQL on a second
 * connection to the file. The journal has to be opened before Select, because it sets up the
 * tables that the SQL names. Expected groups are listed by hand as mean reaction times, and
 * RankCounts turns them into the counts to compare with.
 */
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "Journal.h"
#include "JournalError.h"
#include "JournalNorms.h"
#include "JournalScorings.h"
#include "SqlRows.h"
#include "TestRun.h"

// Norm sets, scorings and the laboratory's own norms in the journal, on real SQLite
// files: versions never changed, every scoring kept, and each subject's first run in a
// configuration followed through retests, damaged runs and corrected codes.
class TestJournalNorms : public QObject {
    Q_OBJECT

private slots:
    void init();

    void importsMakeVersions();
    void copiesKeepTheirVersions();
    void everyScoringIsKept();
    // Qt Test pairs a slot with the one of the same name plus _data and runs it once per row. The
    // column names there must match the QFETCH names, or the test aborts.
    void groupOfOtherSubjects_data();
    void groupOfOtherSubjects();
    void correctedCodeMovesTheFirstRun();
    void strataAreKept();
    void groupOfAStratum_data();
    void groupOfAStratum();
    void subjectsPerStratum();

private:
    QString Path() const { return FDir->filePath("wyniki.sqlite"); }
    QList<QStringList> Select(const QString& sql) const;
    // A run of the subject with the given mean reaction time and correct answers.
    qint64 Record(TJournal& journal, const QString& subject, int mean, int correct, const TTestSettings& settings,
                  const QDateTime& at, const TSubjectFacts& facts = {});
    // Six subjects of PR 1 with their facts at their first run (see groupOfAStratum_data).
    void RecordSubjectsWithFacts(TJournal& journal);

    // Destroying a QTemporaryDir deletes its directory, so it has to outlive the journal that a
    // test opens in it.
    std::unique_ptr<QTemporaryDir> FDir;
};

namespace {

// The order of the numbers differs between types: these settings give 30 second and 49 last, while
// a group query for the same configuration is {1, 49, 30}.
const TTestSettings Pr1{1, 30, THand::Right, TLayout::Fixed, 49};
const TStationIdentity Station{"A", "ola"};

// Version stays 0 here because importing assigns it. The sten goes into the first row alone, so
// two sets with different stens differ in a single value. The rows leave different optional fields
// empty, so comparing rows after a read covers empty values too.
TNormSet Set(const std::string& name, int sten)
{
    return {name,
            0,
            {{2, 1, 49, 30, TMeasure::SredniCzas, std::nullopt, 40, sten, 9000},
             {3, 1, std::nullopt, std::nullopt, TMeasure::SredniCzas, 41, std::nullopt, 3, std::nullopt},
             {4, 2, std::nullopt, std::nullopt, TMeasure::Bledy, 0, 500, std::nullopt, 5050}}};
}

// Noon local time leaves hours to spare on both sides, so a shift of a few hours to UTC keeps the
// date that the period tests filter by.
QDateTime Day(int day)
{
    return QDateTime(QDate(2025, 3, day), QTime(12, 0));
}

}  // namespace

void TestJournalNorms::init()
{
    // Qt Test calls init before each test function and each data row. A new file makes run numbers
    // start at 1 again, which the literal "1" and "3" in expected rows rely on.
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
}

// Gives the result as text: NULL comes back as "NULL", and a refused statement as a row that
// starts with "<error>". Tests can therefore check a refusal like a normal result.
QList<QStringList> TestJournalNorms::Select(const QString& sql) const
{
    QList<QStringList> rows;
    {
        // A connection name of its own keeps the reader apart from the journal's connection. The
        // inner block ends the query and the database handle before removeDatabase, since Qt warns
        // about a connection still in use and leaves its queries unusable.
        QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "reader");
        database.setDatabaseName(Path());
        database.open();
        QSqlQuery query(database);
        query.exec(sql);
        rows = TextRows(query);
    }
    QSqlDatabase::removeDatabase("reader");
    return rows;
}

// Returns the run's number, which is read after journal.Record because the journal assigns it.
qint64 TestJournalNorms::Record(TJournal& journal, const QString& subject, int mean, int correct,
                                const TTestSettings& settings, const QDateTime& at, const TSubjectFacts& facts)
{
    TJournalRun run = TestRun(subject, mean, correct, settings, at);
    run.Facts = facts;
    journal.Record(run);
    return run.Run;
}

void TestJournalNorms::importsMakeVersions()
{
    TJournal journal(Path());
    TJournalNorms norms(journal);
    const auto first = norms.Import({Set("Kierowcy", 8)}, "kierowcy.csv", Station);
    QCOMPARE(first.at(0).Set.Version, 1);
    // Versions count per name: the second "Kierowcy" becomes 2, while "Operatorzy", imported in
    // the same call, starts at 1.
    const auto second = norms.Import({Set("Kierowcy", 9), Set("Operatorzy", 5)}, "nowe.csv", Station);
    QCOMPARE(second.at(0).Set.Version, 2);
    QCOMPARE(second.at(1).Set.Version, 1);
    QVERIFY(first[0].Fingerprint != second[0].Fingerprint);

    const std::vector<TStoredNormSet> sets = norms.Sets();
    QCOMPARE(sets.size(), std::size_t(3));
    QCOMPARE(sets[1].Name(), QString("Kierowcy"));
    QCOMPARE(sets[1].Set.Version, 2);
    QCOMPARE(sets[1].Set.Rows, Set("Kierowcy", 9).Rows);
    QCOMPARE(sets[1].Source, QString("nowe.csv"));
    QCOMPARE(sets[1].Station, QString("A"));
    // The fingerprint is computed again from the set as read back, so a value it covers that
    // changed in storage would show here.
    QCOMPARE(sets[1].Fingerprint, NormFingerprint(sets[1].Set));
    // Without a version, Find gives the newest one; with a version, exactly that one or nothing.
    QCOMPARE(norms.Find("Kierowcy")->Set.Version, 2);
    QCOMPARE(norms.Find("Kierowcy", 1)->Set.Rows.at(0).Sten, std::optional<int>(8));
    QCOMPARE(norms.Find("Kierowcy", 3), std::nullopt);
    // An unknown name gives 0, which no imported set can have, as versions start at 1.
    QCOMPARE(norms.NewestVersion("Nikt"), 0);
    // A version that scored runs is never changed under them.
    QCOMPARE(Select("UPDATE norm_rows SET sten = 1").value(0).value(0), QString("<error>"));
    // These statements go past TJournalNorms on the reader's connection, so it is the database
    // itself that refuses them.
    QCOMPARE(Select("DELETE FROM norm_sets").value(0).value(0), QString("<error>"));
}

void TestJournalNorms::copiesKeepTheirVersions()
{
    TJournal journal(Path());
    TJournalNorms norms(journal);
    norms.Import({Set("Kierowcy", 8)}, "kierowcy.csv", Station);
    // A copy arrives as a complete stored set, with its own station, operator, time and source,
    // and has to keep them. It brings version 4 to a journal that has version 1, so versions may
    // have gaps.
    TStoredNormSet copy{0, Set("Kierowcy", 9), "", QDateTime(QDate(2025, 1, 2), QTime(3, 4), Qt::UTC), "B", "ewa",
                        "b.csv", ""};
    copy.Set.Version = 4;
    copy.Fingerprint = NormFingerprint(copy.Set);
    // This one has the name and version of the set already in the journal, but station B and sten
    // 9. It is passed over: two sets remain, and version 1 still comes from station A.
    TStoredNormSet known = copy;
    known.Set.Version = 1;
    norms.AddCopies({copy, known});
    const std::vector<TStoredNormSet> sets = norms.Sets();
    QCOMPARE(sets.size(), std::size_t(2));
    QCOMPARE(sets[0].Station, QString("A"));
    QCOMPARE(sets[1].Set.Version, 4);
    // The time is that of the import at the other station, not of the copying.
    QCOMPARE(sets[1].ImportedAt, copy.ImportedAt);
    // The next import follows the newest version, wherever it was made.
    QCOMPARE(norms.Import({Set("Kierowcy", 7)}, "k.csv", Station).at(0).Set.Version, 5);
}

void TestJournalNorms::everyScoringIsKept()
{
    TJournal journal(Path());
    // A temporary TJournalNorms is enough, because the norms live in the journal's file and not in
    // the object.
    TJournalNorms(journal).Import({Set("Kierowcy", 8)}, "kierowcy.csv", Station);
    const qint64 run = Record(journal, "K-1", 40, 42, Pr1, Day(3));
    TJournalScorings scorings(journal);
    QCOMPARE(scorings.Newest(run), std::nullopt);

    TRunScoring bySet;
    bySet.NormSet = "Kierowcy";
    bySet.Version = 1;
    bySet.ScoredAt = QDateTime(QDate(2025, 3, 3), QTime(12, 1), Qt::UTC);
    bySet.Operator = "ola";
    // Values are in hundredths: the raw 40 appears in the view as 0.4. The closing 0 is the group
    // size, which the view shows as NULL for a scoring by a norm set.
    bySet.Scores = {{TMeasure::SredniCzas, 40, TScoreOutcome::Scored, 8, 90.0, 0}};
    scorings.Record(run, bySet);
    TRunScoring byGroup;
    // No norm set is named, which makes this a scoring by the laboratory's own norms. PeriodTo is
    // left unset and must come back as a null date, meaning an open end.
    byGroup.Group = TRunScoring::TGroupSource::Journal;
    byGroup.PeriodFrom = QDate(2025, 1, 1);
    byGroup.ScoredAt = QDateTime(QDate(2025, 3, 4), QTime(8, 0), Qt::UTC);
    byGroup.Operator = "ewa";
    // A measure without a value is kept as well, with its outcome and empty scores. In the view
    // 25500 becomes 255, and the group sizes 12 and 0 are both shown.
    byGroup.Scores = {{TMeasure::Czas, 25500, TScoreOutcome::Scored, 6, 52.5, 12},
                      {TMeasure::NajkrotszyCzas, std::nullopt, TScoreOutcome::NoData, std::nullopt, std::nullopt, 0}};
    scorings.Record(run, byGroup);
    QVERIFY(byGroup.Id > bySet.Id);

    const std::optional<TRunScoring> newest = scorings.Newest(run);
    QVERIFY(newest);
    QCOMPARE(newest->Id, byGroup.Id);
    QVERIFY(newest->IsLaboratory());
    QCOMPARE(newest->Group, TRunScoring::TGroupSource::Journal);
    QCOMPARE(newest->PeriodFrom, QDate(2025, 1, 1));
    QCOMPARE(newest->PeriodTo, QDate());
    QCOMPARE(newest->ScoredAt, byGroup.ScoredAt);
    QCOMPARE(newest->Scores, byGroup.Scores);
    // Loading a run also brings its newest scoring, so both ways of reading must agree.
    QCOMPARE(journal.Load(std::vector<qint64>{run}).at(0).Scoring->Id, byGroup.Id);

    // Version 2 was never imported, so recording throws. Nothing of it may stay behind: the view
    // below lists just the rows of the two earlier scorings.
    TRunScoring missing = bySet;
    missing.Version = 2;
    QVERIFY_THROWS_EXCEPTION(TJournalError, scorings.Record(run, missing));
    // Both kept; the view names the set, its version, and which is the newest.
    QCOMPARE(Select("SELECT station, run, norm_set, norm_version, measure, raw, sten, percentile, outcome, group_size,"
                    " period_from, scored_at, operator, latest FROM run_scores ORDER BY scoring, measure"),
             (QList<QStringList>{
                 {"NULL", "1", "Kierowcy", "1", "sredni_czas", "0.4", "8", "90", "scored", "NULL", "NULL",
                  "2025-03-03T12:01:00Z", "ola", "0"},
                 {"NULL", "1", "normy pracowni", "NULL", "czas", "255", "6", "52.5", "scored", "12", "2025-01-01",
                  "2025-03-04T08:00:00Z", "ewa", "1"},
                 {"NULL", "1", "normy pracowni", "NULL", "najkrotszy_czas", "NULL", "NULL", "NULL", "no_data", "0",
                  "2025-01-01", "2025-03-04T08:00:00Z", "ewa", "1"},
             }));
}

void TestJournalNorms::groupOfOtherSubjects_data()
{
    QTest::addColumn<QString>("subject");  // the scored run's code
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QList<int>>("means");  // the group's mean reaction times

    // B's first run is on the 2nd, retested on the 5th; "b " is B; C's first run was
    // damaged; D ran another configuration; a run without a code is nobody's.
    QTest::newRow("everyone else") << "A" << QDate() << QDate() << QList<int>{50, 30, 70};
    // Spaces and case are ignored in the code, so "  c" leaves out C. That leaves A with 40, B
    // with 50 and E with 70.
    QTest::newRow("a subject is left out, in any case") << "  c" << QDate() << QDate() << QList<int>{40, 50, 70};
    // B drops out entirely. Its first run on the 2nd is before the period, and the retest on the
    // 5th does not take its place.
    QTest::newRow("from the 3rd") << "A" << QDate(2025, 3, 3) << QDate() << QList<int>{30, 70};
    // Only B is left: C's run on the 3rd is damaged, and its first usable one is on the 4th.
    QTest::newRow("until the 3rd") << "A" << QDate() << QDate(2025, 3, 3) << QList<int>{50};
    // Both ends of the period belong to it, so equal dates select one whole day.
    QTest::newRow("the 4th alone") << "A" << QDate(2025, 3, 4) << QDate(2025, 3, 4) << QList<int>{30};
}

void TestJournalNorms::groupOfOtherSubjects()
{
    QFETCH(QString, subject);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QList<int>, means);

    TJournal journal(Path());
    Record(journal, "A", 40, 42, Pr1, Day(1));
    Record(journal, "B", 50, 42, Pr1, Day(2));
    TJournalRun damaged = TJournalRun::DamagedReception(QByteArray(400, 'x'));
    damaged.Subject = "C";
    damaged.Settings = Pr1;
    damaged.RecordedAt = Day(3);
    journal.Record(damaged);
    Record(journal, "C", 30, 42, Pr1, Day(4));
    Record(journal, "b ", 60, 42, Pr1, Day(5));
    // D differs from Pr1 by 50 in place of 30, and in the next run also by the first number, so
    // neither run may enter the group.
    Record(journal, "D", 10, 42, {1, 50, THand::Right, TLayout::Fixed, 49}, Day(5));
    Record(journal, "D", 10, 42, {2, 50, THand::Right, TLayout::Fixed, 49}, Day(5));
    Record(journal, "", 10, 42, Pr1, Day(6));
    Record(journal, "E", 70, 20, Pr1, Day(7));

    TGroupQuery query{{1, 49, 30}, subject, from, to, {}};
    query.Values[std::size_t(TMeasure::SredniCzas)] = 50;
    // In hundredths again: 4200 stands for 42 correct answers.
    query.Values[std::size_t(TMeasure::Poprawne)] = 4200;
    const TGroupCounts counts = TJournalScorings(journal).GroupCounts(query);

    std::vector<long long> group(means.begin(), means.end());
    QCOMPARE(counts[std::size_t(TMeasure::SredniCzas)], RankCounts(group, 50, TMeasure::SredniCzas));
    QCOMPARE(counts[std::size_t(TMeasure::Poprawne)].Total, qint64(means.size()));
    // A measure the run has no value of is counted all the same; the value is not.
    QCOMPARE(counts[std::size_t(TMeasure::Czas)].Total, qint64(means.size()));
}

void TestJournalNorms::correctedCodeMovesTheFirstRun()
{
    TJournal journal(Path());
    const qint64 first = Record(journal, "K-1", 40, 42, Pr1, Day(1));
    const qint64 retest = Record(journal, "k-1", 50, 42, Pr1, Day(2));
    Record(journal, "K-2", 60, 42, Pr1, Day(3));
    const QString firstRuns = "SELECT subject_key, run FROM first_runs ORDER BY subject_key";
    // Codes are compared in folded form, so "K-1" and "k-1" are one subject, whose earlier run is
    // the first.
    QCOMPARE(Select(firstRuns), (QList<QStringList>{{"k-1", QString::number(first)}, {"k-2", "3"}}));
    // The first run was someone else's: the retest becomes K-1's first, and K-2's first
    // run is now the earlier one.
    journal.CorrectSubject(std::vector<qint64>{first}, "K-2", "pomyłka", "ola");
    QCOMPARE(Select(firstRuns), (QList<QStringList>{{"k-1", QString::number(retest)}, {"k-2", "1"}}));
    // Now K-1 has no runs left and its entry must vanish. K-2 falls back to run 3, and K-3 gets
    // run 1, the earlier of the two moved.
    journal.CorrectSubject(std::vector<qint64>{first, retest}, "K-3", "pomyłka", "ola");
    QCOMPARE(Select(firstRuns), (QList<QStringList>{{"k-2", "3"}, {"k-3", "1"}}));
}

void TestJournalNorms::strataAreKept()
{
    TJournal journal(Path());
    TJournalNorms norms(journal);
    TNormSet stratified = Set("Kierowcy", 8);
    // The three rows cover a full stratum, an age band open at the top, and no stratum at all.
    stratified.Rows[0].Stratum = {18, 24, TSex::Female, "Kierowcy zawodowi"};
    stratified.Rows[1].Stratum = {65, std::nullopt, std::nullopt, {}};
    // Two sets of one name in a single import become versions 1 and 2, in the order given.
    const auto kept = norms.Import({Set("Kierowcy", 8), stratified}, "k.csv", Station);
    // A set for all subjects keeps the fingerprint it had before norms had strata: the
    // laboratory's sets stay the same sets.
    QCOMPARE(kept[0].Fingerprint, QString("eb2cc1da4a10d4e66979de39aea27c94bf652cdb3951d508c86eccebae686f28"));
    QVERIFY(kept[1].Fingerprint != kept[0].Fingerprint);
    QCOMPARE(norms.Find("Kierowcy", 2)->Set.Rows, stratified.Rows);
    // A missing limit, sex or group is stored as NULL, the empty group text included, and female
    // is stored as "K".
    QCOMPARE(Select("SELECT age_from, age_to, sex, subject_group FROM norm_rows WHERE norm_set = 2 ORDER BY line"),
             (QList<QStringList>{{"18", "24", "K", "Kierowcy zawodowi"}, {"65", "NULL", "NULL", "NULL"},
                                 {"NULL", "NULL", "NULL", "NULL"}}));

    const qint64 run = Record(journal, "K-1", 40, 42, Pr1, Day(3));
    TRunScoring scoring;
    scoring.NormSet = "Kierowcy";
    scoring.Version = 2;
    scoring.ScoredAt = QDateTime(QDate(2025, 3, 3), QTime(12, 1), Qt::UTC);
    scoring.Operator = "ola";
    TMeasureScore lacking{TMeasure::SredniCzas, 40, TScoreOutcome::MissingFacts, {}, {}, 0};
    // The flags stand for age, sex and group in that order. The view joins the missing ones into
    // the outcome, here "no_age+no_sex".
    lacking.Missing = {true, true, false};
    scoring.Scores = {{TMeasure::Bledy, 0, TScoreOutcome::Scored, 5, 50.5, 0, "65 lat i więcej"}, lacking};
    TJournalScorings(journal).Record(run, scoring);
    QCOMPARE(TJournalScorings(journal).Newest(run)->Scores, scoring.Scores);
    QCOMPARE(Select("SELECT measure, sten, outcome, stratum FROM run_scores ORDER BY measure"),
             (QList<QStringList>{{"bledy", "5", "scored", "65 lat i więcej"},
                                 {"sredni_czas", "NULL", "no_age+no_sex", "NULL"}}));
}

// C has no group, E no age and F no sex, so the strata tests also show what becomes of a subject
// with a missing fact.
void TestJournalNorms::RecordSubjectsWithFacts(TJournal& journal)
{
    Record(journal, "A", 40, 42, Pr1, Day(1), {22, TSex::Male, "Kierowcy zawodowi"});
    Record(journal, "B", 50, 42, Pr1, Day(2), {24, TSex::Male, "kierowcy zawodowi"});
    Record(journal, "C", 30, 42, Pr1, Day(3), {18, TSex::Female, {}});
    Record(journal, "D", 60, 42, Pr1, Day(4), {60, TSex::Male, "KIEROWCY ZAWODOWI"});
    Record(journal, "E", 70, 42, Pr1, Day(5), {std::nullopt, TSex::Male, "Żółte Łódki"});
    Record(journal, "F", 20, 42, Pr1, Day(6), {30, std::nullopt, "zolte lodki"});
    // Facts of a retest are not the facts of the first run: A is 22 in the group.
    Record(journal, "A", 45, 42, Pr1, Day(7), {26, TSex::Male, {}});
}

void TestJournalNorms::groupOfAStratum_data()
{
    QTest::addColumn<TStratum>("stratum");
    QTest::addColumn<QList<int>>("means");  // the group's, the scored subject (A) left out

    QTest::newRow("everyone") << TStratum{} << QList<int>{50, 30, 60, 70, 20};
    // Both limits count: C is 18 and B is 24. A, aged 22, would fit but is the subject being
    // scored.
    QTest::newRow("an age band, both ends") << TStratum{18, 24, {}, {}} << QList<int>{50, 30};
    // D is 60 and F is 30. E has no age, so no age band takes it in.
    QTest::newRow("an open band") << TStratum{25, std::nullopt, {}, {}} << QList<int>{60, 20};
    QTest::newRow("a sex") << TStratum{{}, {}, TSex::Male, {}} << QList<int>{50, 60, 70};
    // All given conditions must hold together: B fits the band but is male, which leaves C.
    QTest::newRow("band and sex") << TStratum{18, 24, TSex::Female, {}} << QList<int>{30};
    QTest::newRow("a group, written any way") << TStratum{{}, {}, {}, "kierowcy zawodowi"} << QList<int>{50, 60};
    // E wrote "Żółte Łódki" and F "zolte lodki". Unicode does not decompose ł into l and a mark,
    // so stripping accents alone would not make them equal.
    QTest::newRow("Polish letters fold") << TStratum{{}, {}, {}, "ŻÓŁTE łódki"} << QList<int>{70, 20};
    // An empty group is a valid answer and must give the same counts as RankCounts for an empty
    // list.
    QTest::newRow("nobody") << TStratum{65, std::nullopt, TSex::Female, {}} << QList<int>{};
}

void TestJournalNorms::groupOfAStratum()
{
    QFETCH(TStratum, stratum);
    QFETCH(QList<int>, means);

    TJournal journal(Path());
    RecordSubjectsWithFacts(journal);
    TGroupQuery query{{1, 49, 30}, "A", {}, {}, {}, stratum};
    query.Values[std::size_t(TMeasure::SredniCzas)] = 45;
    const std::vector<long long> group(means.begin(), means.end());
    QCOMPARE(TJournalScorings(journal).GroupCounts(query)[std::size_t(TMeasure::SredniCzas)],
             RankCounts(group, 45, TMeasure::SredniCzas));
}

void TestJournalNorms::subjectsPerStratum()
{
    TJournal journal(Path());
    RecordSubjectsWithFacts(journal);
    // Splits by age and sex, not by group, into the bands 18–24 and 25–59. No subject is left out
    // here, so A counts: C makes one woman, A and B two men, E lacks an age, F a sex, and D at 60
    // is outside both bands. That adds up to all six.
    TStrataQuery query{{1, 49, 30}, {}, {}, {true, true, false, {{18, 24}, {25, 59}}}};
    const auto size = [](TStratum stratum, long long n) {
        return TStratumSize{TStratumFit::Covers, std::move(stratum), {}, n};
    };
    QCOMPARE(TJournalScorings(journal).StratumSizes(query),
             (std::vector<TStratumSize>{size({18, 24, TSex::Female, {}}, 1), size({18, 24, TSex::Male, {}}, 2),
                                        {TStratumFit::Unknown, {}, {true, false, false}, 1},
                                        {TStratumFit::Unknown, {}, {false, true, false}, 1},
                                        {TStratumFit::Outside, {}, {}, 1}}));
    // Now by group alone, from the 2nd. A's first run is on the 1st, so A is out despite the
    // retest on the 7th. B with D and E with F share a group once spelling is folded, each pair
    // listed under one spelling, and C has no group: 2 + 2 + 1 = 5.
    query.Strata = {false, false, true, {}};
    query.From = QDate(2025, 3, 2);
    QCOMPARE(TJournalScorings(journal).StratumSizes(query),
             (std::vector<TStratumSize>{size({{}, {}, {}, "KIEROWCY ZAWODOWI"}, 2), size({{}, {}, {}, "zolte lodki"}, 2),
                                        {TStratumFit::Unknown, {}, {false, false, true}, 1}}));
}

// Creates a main function without a GUI, so the tests need no display. The class has Q_OBJECT in a
// source file, so moc's output has to be included after it.
QTEST_GUILESS_MAIN(TestJournalNorms)
#include "tst_journalnorms.moc"
