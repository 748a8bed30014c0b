/*
 * Checks scoring end to end on small invented norms: a run's value and a subject's facts go in, a
 * sten, a percentile or the reason for having neither comes out. Two norm sets built in memory
 * serve most tests, Drivers for stimuli and tempo, Stratified for age, sex and group; the rule
 * tests build their own rows. Laboratory norms are tested from counts of worse and equal results,
 * up to the stens they give. Measures, times and counts alike, are whole hundredths throughout, so
 * the boundaries compared are exact.
 */
#include <QTest>

#include "LabNorms.h"
#include "LabStrata.h"
#include "MeasureScore.h"
#include "NormRules.h"
#include "NormTable.h"
#include "Stens.h"

// The arithmetic of scores: a norm set's tables looked up, the rules a set must keep,
// and the laboratory's own norms, percentile rank and normalised sten, on the exact
// boundaries where rounding would tip a sten.
class TestNorms : public QObject {
    Q_OBJECT

private slots:
    void lookup_data();
    void lookup();
    void averageBand_data();
    void averageBand();
    void tableOfTheSubject_data();
    void tableOfTheSubject();
    void strataInWords();
    void laboratoryStrata_data();
    void laboratoryStrata();
    void ageBands_data();
    void ageBands();
    void rules_data();
    void rules();
    void stenOfRank_data();
    void stenOfRank();
    void rankFollowsTheMeasure();
    void groupBand();
    void scoresOfARun();
};

namespace {

// Marks an open end, or an absent centyl, in a plain number; Bound turns it into nullopt. A real
// bound of -1 therefore cannot be written with these helpers.
constexpr long long Open = -1;

std::optional<long long> Bound(long long value)
{
    return value == Open ? std::nullopt : std::optional<long long>(value);
}

// 0 stands for an empty field, which suits stimuli, tempo and sten, as 0 is a legal value of none
// of them.
std::optional<int> Maybe(int value)
{
    return value == 0 ? std::nullopt : std::optional<int>(value);
}

// A row as a line of the file: programme, stimuli (0: any), tempo (0: any), measure,
// from and to in hundredths (Open: open), sten (0: none), centyl in hundredths (Open).
TNormRow Row(int line, int programme, int stimuli, int tempo, TMeasure measure, long long from, long long to,
             int sten, long long centyl = Open)
{
    // The empty stratum at the end makes this a row for any subject.
    return {line,        programme, Maybe(stimuli), Maybe(tempo), measure, Bound(from), Bound(to), Maybe(sten),
            Bound(centyl), {}};
}

// The same row for a group of subjects.
TNormRow Row(int line, int programme, int stimuli, TMeasure measure, long long from, long long to, int sten,
             const TStratum& stratum)
{
    // Tempo 0 leaves the row open to any tempo, and no centyl is set, so such rows are scored by
    // sten alone.
    TNormRow row = Row(line, programme, stimuli, 0, measure, from, to, sten);
    row.Stratum = stratum;
    return row;
}

// A nullopt age leaves that end of the band open; sex and group left out mean any.
TStratum Ages(std::optional<int> from, std::optional<int> to, std::optional<TSex> sex = {}, std::string group = {})
{
    return {from, to, sex, std::move(group)};
}

// Unlike in Ages, a nullopt here means the fact is not known, which can stop a subject from being
// scored.
TSubjectFacts Facts(std::optional<int> age, std::optional<TSex> sex = {}, std::string group = {})
{
    return {age, sex, std::move(group)};
}

// Named as the norm file and the texts write them: K for women, M for men.
constexpr auto K = TSex::Female;
constexpr auto M = TSex::Male;

// PR 1's mean reaction time in tables by age, sex and group, a table for any subject
// and one for 98 stimuli; its time in age bands alone, with no table for every age.
// Each table scores 0,40 and below with the first sten, above with the second.
TNormSet Stratified()
{
    const TMeasure mean = TMeasure::SredniCzas;
    const TMeasure time = TMeasure::Czas;
    std::vector<TNormRow> rows;
    int line = 1;
    // Adds the two rows of one table, open to 40 and 41 to open, so there is no gap and every
    // value gets a sten. Lines count up from 2, as in a file under its header.
    const auto table = [&](TMeasure measure, int stimuli, int low, int high, const TStratum& stratum) {
        rows.push_back(Row(++line, 1, stimuli, measure, Open, 40, low, stratum));
        rows.push_back(Row(++line, 1, stimuli, measure, 41, Open, high, stratum));
    };
    // Both halves give sten 5, and the table for 98 stimuli gives 10 twice, so a result of 5 or 10
    // tells at once which table was used.
    table(mean, 0, 5, 5, {});
    table(mean, 0, 8, 4, Ages(18, 24, K));
    table(mean, 0, 7, 3, Ages(18, 24, M));
    table(mean, 0, 6, 2, Ages(55, 64));
    table(mean, 0, 9, 1, Ages(55, 64, K, "Kierowcy zawodowi"));
    table(mean, 98, 10, 10, {});
    // Between 24 and 65 this measure has no table, and none for all subjects either: a subject of
    // 40 lands outside the strata.
    table(time, 0, 8, 2, Ages(18, 24));
    table(time, 0, 7, 3, Ages(65, std::nullopt));
    return {"Kierowcy według wieku", 1, rows};
}

// Mean reaction time of PR 1 for any number of stimuli, and a table of its own for 98
// at tempo 30; a gap from 0,60 to 0,69.
TNormSet Drivers()
{
    const TMeasure mean = TMeasure::SredniCzas;
    return {"Kierowcy kat. C 2019",
            1,
            {Row(2, 1, 0, 0, mean, Open, 39, 8, 9000), Row(3, 1, 0, 0, mean, 40, 49, 6, 6000),
             Row(4, 1, 0, 0, mean, 50, 59, 4, 3000), Row(5, 1, 0, 0, mean, 70, Open, 2, 500),
             Row(6, 1, 98, 30, mean, Open, 44, 9), Row(7, 1, 98, 30, mean, 45, Open, 3),
             Row(8, 1, 98, 0, mean, Open, Open, 5), Row(9, 2, 0, 0, TMeasure::Bledy, 0, 300, 7),
             Row(10, 2, 0, 0, TMeasure::Bledy, 400, 1000, 3)}};
}

}  // namespace

// Each case names a run, a measure and a value to look up in Drivers, and the outcome, sten and
// centyl to expect.
void TestNorms::lookup_data()
{
    QTest::addColumn<int>("programme");
    QTest::addColumn<int>("stimuli");
    QTest::addColumn<int>("tempo");  // 0: none (PR 2, PR 3)
    QTest::addColumn<int>("measure");
    QTest::addColumn<long long>("value");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("sten");  // 0: none
    QTest::addColumn<long long>("centyl");  // Open: none

    const int mean = int(TMeasure::SredniCzas);
    const int scored = int(TLookupOutcome::Scored);
    const int outside = int(TLookupOutcome::OutsideTable);
    const int none = int(TLookupOutcome::NoTable);
    QTest::newRow("open lower end") << 1 << 49 << 30 << mean << 0LL << scored << 8 << 9000LL;
    QTest::newRow("on a range's lower bound") << 1 << 49 << 30 << mean << 40LL << scored << 6 << 6000LL;
    // 73 stimuli at tempo 90 have no table of their own and use the one for any run. 49 is still
    // inside 40 to 49, as both ends of a range belong to it.
    QTest::newRow("on a range's upper bound") << 1 << 73 << 90 << mean << 49LL << scored << 6 << 6000LL;
    // 65 lies between 59 and 70. The table exists but does not cover the value, so the outcome is
    // OutsideTable, without the sten of either neighbour.
    QTest::newRow("in a gap, never guessed") << 1 << 49 << 50 << mean << 65LL << outside << 0 << Open;
    QTest::newRow("right after the gap") << 1 << 49 << 50 << mean << 70LL << scored << 2 << 500LL;
    QTest::newRow("open upper end") << 1 << 49 << 50 << mean << 25500LL << scored << 2 << 500LL;
    // The table for 98 stimuli at tempo 30 goes before the one for 98 at any tempo, and
    // that one before the one for any number of stimuli.
    QTest::newRow("stimuli and tempo of its own") << 1 << 98 << 30 << mean << 44LL << scored << 9 << Open;
    // Tempo 70 misses the table for tempo 30, so the open row for 98 stimuli answers with 5. The
    // table for any number of stimuli would have given 6 for the same 44.
    QTest::newRow("stimuli of its own") << 1 << 98 << 70 << mean << 44LL << scored << 5 << Open;
    // Errors have a table for programme 2 only, so here there is nothing to look in, and the
    // outcome is NoTable, not OutsideTable.
    QTest::newRow("another measure") << 1 << 49 << 30 << int(TMeasure::Bledy) << 100LL << none << 0 << Open;
    QTest::newRow("free tempo") << 2 << 73 << 0 << int(TMeasure::Bledy) << 300LL << scored << 7 << Open;
    // Errors are hundredths too: the ranges cover 0 to 3 and 4 to 10 errors, and 350 falls between
    // them.
    QTest::newRow("between counts") << 2 << 73 << 0 << int(TMeasure::Bledy) << 350LL << outside << 0 << Open;
    QTest::newRow("another programme") << 3 << 49 << 0 << int(TMeasure::Bledy) << 100LL << none << 0 << Open;
}

void TestNorms::lookup()
{
    QFETCH(int, programme);
    QFETCH(int, stimuli);
    QFETCH(int, tempo);
    QFETCH(int, measure);
    QFETCH(long long, value);
    QFETCH(int, outcome);
    QFETCH(int, sten);
    QFETCH(long long, centyl);

    // Drivers has no strata, so the subject's facts can stay empty.
    const TNormLookup found =
        Lookup(Drivers(), {programme, stimuli, Maybe(tempo)}, {}, TMeasure(measure), value);
    QCOMPARE(int(found.Outcome), outcome);
    // Compared for each outcome: when nothing is scored, both sten and centyl must be absent.
    QCOMPARE(found.Sten, Maybe(sten));
    QCOMPARE(found.Percentile, Bound(centyl));
}

// The average band is the stretch of raw values that earn stens 4 to 7. It is taken from the one
// table that would score the run.
void TestNorms::averageBand_data()
{
    QTest::addColumn<int>("stimuli");
    QTest::addColumn<int>("tempo");
    QTest::addColumn<int>("measure");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<long long>("from");
    QTest::addColumn<long long>("to");

    const int mean = int(TMeasure::SredniCzas);
    // Stens 6 and 4: 0,40 to 0,59.
    QTest::newRow("closed band") << 49 << 30 << mean << true << 40LL << 59LL;
    // The one row of sten 5 is open at both ends.
    QTest::newRow("open band") << 98 << 50 << mean << true << Open << Open;
    // Stens 9 and 3 only.
    QTest::newRow("no average sten") << 98 << 30 << mean << false << 0LL << 0LL;
    // Drivers has no rows for this measure. The two zeros are fillers that averageBand does not
    // compare.
    QTest::newRow("no table") << 49 << 30 << int(TMeasure::Czas) << false << 0LL << 0LL;
}

void TestNorms::averageBand()
{
    QFETCH(int, stimuli);
    QFETCH(int, tempo);
    QFETCH(int, measure);
    QFETCH(bool, exists);
    QFETCH(long long, from);
    QFETCH(long long, to);

    const std::optional<TRawRange> band = AverageBandRange(Drivers(), {1, stimuli, tempo}, {}, TMeasure(measure));
    QCOMPARE(band.has_value(), exists);
    if (exists)
        QCOMPARE(*band, (TRawRange{Bound(from), Bound(to)}));
}

// The value is 45 hundredths in each case, which falls in the upper half of every table of
// Stratified: the expected sten is the second one given there, and it shows which table was
// chosen.
void TestNorms::tableOfTheSubject_data()
{
    QTest::addColumn<int>("stimuli");
    QTest::addColumn<int>("measure");
    QTest::addColumn<TSubjectFacts>("facts");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("sten");  // of 0,45 s; 0: none
    QTest::addColumn<QString>("words");  // the stratum, or what the subject lacks

    const int mean = int(TMeasure::SredniCzas);
    const int time = int(TMeasure::Czas);
    const int scored = int(TLookupOutcome::Scored);
    const int missing = int(TLookupOutcome::MissingFacts);
    const int outside = int(TLookupOutcome::OutsideStrata);
    QTest::newRow("age and sex") << 49 << mean << Facts(22, M) << scored << 3 << "18–24 lata, M";
    // 24 is the last year of the band and still belongs to it.
    QTest::newRow("the band's ends") << 49 << mean << Facts(24, K) << scored << 4 << "18–24 lata, K";
    // No group is known, yet the subject is scored: the one table for a group at this age is for
    // women, so it cannot be his.
    QTest::newRow("age alone") << 49 << mean << Facts(60, M) << scored << 2 << "55–64 lata";
    // The group matches despite other capitals and a double space, and the words are those of the
    // table, not of the subject. Three matching strata win over the table for 55–64 alone.
    QTest::newRow("the most strata") << 49 << mean << Facts(63, K, "kierowcy  ZAWODOWI") << scored << 1
                                     << "55–64 lata, K, Kierowcy zawodowi";
    // A known but different group rules the drivers' table out, and the wider one for the same
    // ages takes over.
    QTest::newRow("another group") << 49 << mean << Facts(63, K, "instruktorzy") << scored << 2 << "55–64 lata";
    QTest::newRow("outside every band: the table for all") << 49 << mean << Facts(40, K) << scored << 5 << "";
    // A table for the subject's group wins over one for the run's stimuli.
    QTest::newRow("strata before stimuli") << 98 << mean << Facts(22, M) << scored << 3 << "18–24 lata, M";
    // No age band fits 40, so just the two tables without strata are left, and the one for 98
    // stimuli goes before the one for any number.
    QTest::newRow("stimuli before all") << 98 << mean << Facts(40, M) << scored << 10 << "";
    // Never the table for all subjects when a table for a group might be theirs.
    QTest::newRow("no age") << 49 << mean << Facts({}, M) << missing << 0 << "brak wieku badanego";
    // At 22 the women's and the men's table are both possible, so the sex is asked for. The group
    // is unknown as well but is not mentioned, as no table for a group could apply at this age.
    QTest::newRow("no sex") << 49 << mean << Facts(22) << missing << 0 << "brak płci badanego";
    // The table for women aged 55 to 64 in a group could be hers, so she is not scored by the
    // wider table for 55–64.
    QTest::newRow("no group") << 49 << mean << Facts(63, K) << missing << 0 << "brak grupy badanego";
    QTest::newRow("nothing known") << 49 << mean << Facts({}) << missing << 0 << "brak wieku, płci i grupy badanego";
    // Sex and group are unknown, but at 40 the tables that depend on them are already ruled out by
    // age.
    QTest::newRow("what is known rules a group out") << 49 << mean << Facts(40) << scored << 5 << "";
    QTest::newRow("bands alone") << 49 << time << Facts(70, K) << scored << 3 << "od 65 lat";
    // The age is known and no band holds it, so asking for more facts would not help: this is
    // OutsideStrata, not MissingFacts.
    QTest::newRow("in no band") << 49 << time << Facts(40, K) << outside << 0 << "poza grupami normy";
    QTest::newRow("bands, no age") << 49 << time << Facts({}, K) << missing << 0 << "brak wieku badanego";
}

void TestNorms::tableOfTheSubject()
{
    QFETCH(int, stimuli);
    QFETCH(int, measure);
    QFETCH(TSubjectFacts, facts);
    QFETCH(int, outcome);
    QFETCH(int, sten);
    QFETCH(QString, words);

    // The fixture must itself be a set without problems; with two tables claiming one subject the
    // expectations would mean nothing.
    QVERIFY(CheckSet(Stratified()).empty());
    // No tempo is given although the programme is 1: no table in this set names one.
    const TNormLookup found = Lookup(Stratified(), {1, stimuli, std::nullopt}, facts, TMeasure(measure), 45);
    QCOMPARE(int(found.Outcome), outcome);
    QCOMPARE(found.Sten, Maybe(sten));
    // Indexed by measure; the others stay nullopt, so the value reaches a single measure.
    TMeasureValues values{};
    values[std::size_t(measure)] = 45;
    const std::vector<TMeasureScore> scores = ScoreAgainstSet(Stratified(), {1, stimuli, std::nullopt}, facts, values);
    // Scores hold entries just for measures the set has a table for, so the position is not the
    // measure's own index and has to be searched for.
    const auto score = std::find_if(scores.begin(), scores.end(),
                                    [&](const TMeasureScore& each) { return each.Measure == TMeasure(measure); });
    QVERIFY(score != scores.end());
    QCOMPARE(score->Sten, Maybe(sten));
    const bool scoredHere = outcome == int(TLookupOutcome::Scored);
    // The same column expects the table's stratum when there is a score and the reason in words
    // when there is none.
    QCOMPARE(QString::fromStdString(scoredHere ? score->Stratum : ScoreWord(*score)), words);
    if (!scoredHere)
        QVERIFY(score->Stratum.empty());
}

void TestNorms::strataInWords()
{
    // The last age chooses the Polish plural: 64 takes lata, while 21, 20 and 17 take lat.
    QCOMPARE(StratumText(Ages(55, 64, M)), std::string("55–64 lata, M"));
    QCOMPARE(StratumText(Ages(18, 21)), std::string("18–21 lat"));
    // A band of a single year is written as one number.
    QCOMPARE(StratumText(Ages(20, 20)), std::string("20 lat"));
    QCOMPARE(StratumText(Ages(std::nullopt, 17, K)), std::string("do 17 lat, K"));
    QCOMPARE(StratumText(Ages(std::nullopt, std::nullopt, std::nullopt, "kandydaci na kierowców")),
             std::string("kandydaci na kierowców"));
    QCOMPARE(StratumText({}), std::string());
    // The flags run age, sex, group.
    QCOMPARE(MissingFactsText({true, false, true}), std::string("brak wieku i grupy badanego"));
    QCOMPARE(MissingFactsText({}), std::string());
    // Both ends belong to a band, so a subject of 30 is in each of these; 24 and 25 leave nobody
    // in common.
    QVERIFY(Overlap(Ages(18, 30), Ages(30, std::nullopt)));
    QVERIFY(!Overlap(Ages(18, 24), Ages(25, 34)));
    // A part left open takes anybody: a woman of 20 is in both, though one stratum names only ages
    // and the other only a sex.
    QVERIFY(Overlap(Ages(18, 24), Ages(std::nullopt, std::nullopt, K)));
    QVERIFY(!Overlap(Ages(18, 24, K), Ages(18, 24, M)));
    // For two strata to overlap, ages, sex and group must all be able to agree; groups are
    // compared without regard to case.
    QVERIFY(Overlap(Ages(18, 24, K, "Kierowcy"), Ages(20, 24, K, "kierowcy")));
    QVERIFY(!Overlap(Ages(18, 24, K, "kierowcy"), Ages(20, 24, K, "instruktorzy")));
}

// Laboratory norms have no fixed tables: the switches say which facts divide the subjects, and
// from them and one subject's facts comes the stratum to compare with.
void TestNorms::laboratoryStrata_data()
{
    QTest::addColumn<TLabStrata>("strata");
    QTest::addColumn<TSubjectFacts>("facts");
    QTest::addColumn<int>("fit");
    QTest::addColumn<QString>("words");

    const int covers = int(TStratumFit::Covers);
    // The switches run age, sex, group, followed by the age bands. The bands are given here too
    // but play no part while the age switch is off.
    const TLabStrata bySex{false, true, false, DefaultAgeBands()};
    const TLabStrata byAge{true, false, false, DefaultAgeBands()};
    const TLabStrata all{true, true, true, DefaultAgeBands()};
    // With nothing dividing the subjects, a person of whom nothing is known still belongs, and the
    // stratum has no words.
    QTest::newRow("none: everyone together") << TLabStrata{} << Facts({}) << covers << "";
    QTest::newRow("by sex") << bySex << Facts(30, K) << covers << "K";
    QTest::newRow("a band's first age") << byAge << Facts(55, M) << covers << "55–64 lata";
    QTest::newRow("a band's last age") << byAge << Facts(64, M) << covers << "55–64 lata";
    QTest::newRow("the open band") << byAge << Facts(110) << covers << "od 65 lat";
    // The age is known but under the first band, 18–24, so the subject is outside rather than
    // unknown.
    QTest::newRow("below every band") << byAge << Facts(17) << int(TStratumFit::Outside) << "";
    QTest::newRow("all three") << all << Facts(63, M, "kierowcy zawodowi") << covers
                               << "55–64 lata, M, kierowcy zawodowi";
    QTest::newRow("no age for bands") << byAge << Facts({}, M) << int(TStratumFit::Unknown) << "brak wieku badanego";
    // Only the facts that the switches ask for and the subject lacks are named; the age is there.
    QTest::newRow("lacking two") << all << Facts(30) << int(TStratumFit::Unknown) << "brak płci i grupy badanego";
}

void TestNorms::laboratoryStrata()
{
    QFETCH(TLabStrata, strata);
    QFETCH(TSubjectFacts, facts);
    QFETCH(int, fit);
    QFETCH(QString, words);

    const TLabStratumOf of = LabStratumOf(strata, facts);
    QCOMPARE(int(of.Fit), fit);
    // Missing facts decide which text is compared. A subject outside the bands lacks none, so an
    // empty stratum text is expected.
    QCOMPARE(QString::fromStdString(of.Missing.Any() ? MissingFactsText(of.Missing) : StratumText(of.Stratum)), words);
}

// What a user types is read into bands and written back in one form, or refused with a message.
void TestNorms::ageBands_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("bands");  // as written back, or the problem

    // Text already in the written form must come back unchanged.
    QTest::newRow("the default") << "18–24, 25–34, 35–44, 45–54, 55–64, 65+"
                                 << "18–24, 25–34, 35–44, 45–54, 55–64, 65+";
    // Hyphens become en dashes, semicolons become commas, stray spaces go. The years 30 to 59 are
    // in no band, which is allowed.
    QTest::newRow("hyphens, semicolons, an open end") << " 16-19;20 - 29 ; 60-" << "16–19, 20–29, 60+";
    QTest::newRow("closed at the top, a gap") << "18-24,30-40" << "18–24, 30–40";
    QTest::newRow("overlapping") << "18-30, 25-34"
                                 << "przedział „25–34” zaczyna się przed końcem poprzedniego („18–30”): przedziały "
                                    "wpisuje się rosnąco i rozłącznie";
    // An open band has no end, so nothing can come after it.
    QTest::newRow("after an open band") << "65+, 70-80"
                                        << "przedział „70–80” zaczyna się przed końcem poprzedniego („65+”): "
                                           "przedziały wpisuje się rosnąco i rozłącznie";
    QTest::newRow("backwards") << "24-18" << "przedział „24–18” kończy się przed swoim początkiem";
    QTest::newRow("too young") << "5-9" << "przedział „5–9” wychodzi poza wiek 10–110 lat";
    QTest::newRow("not a band") << "18 do 24"
                                << "nie rozumiem przedziału „18 do 24”: zapisz go jako 18–24, a ostatni otwarty jako 65+";
    // Separators with nothing between them count as no band at all, and that is a problem rather
    // than an empty list.
    QTest::newRow("nothing") << " , " << "nie podano żadnego przedziału wieku";
}

void TestNorms::ageBands()
{
    QFETCH(QString, text);
    QFETCH(QString, bands);

    const TAgeBandsRead read = ReadAgeBands(text.toStdString());
    QCOMPARE(QString::fromStdString(read.Problem.empty() ? AgeBandsText(read.Bands) : read.Problem), bands);
    // Exactly one of the two is filled: either bands or a problem.
    QCOMPARE(read.Bands.empty(), !read.Problem.empty());
}

// Rows are built directly, without a file, so these cases test CheckRow and CheckSet alone. The
// order of the problems matters: rules() lists those of single rows first, then those of the set.
void TestNorms::rules_data()
{
    QTest::addColumn<std::vector<TNormRow>>("rows");
    QTest::addColumn<QStringList>("problems");

    const TMeasure time = TMeasure::Czas;
    const TMeasure correct = TMeasure::Poprawne;
    // The ranges leave gaps, such as between 9900 and 10000, and the stens fall 7, 5, 2: neither
    // is a problem.
    QTest::newRow("a good table with a gap and open ends")
        << std::vector<TNormRow>{Row(2, 1, 49, 30, time, Open, 9900, 7), Row(3, 1, 49, 30, time, 10000, 12000, 5),
                                 Row(4, 1, 49, 30, time, 13000, Open, 2)}
        << QStringList{};
    // Bounds are told without trailing zeros, 60 hundredths as 0,6.
    QTest::newRow("od above do")
        << std::vector<TNormRow>{Row(2, 2, 0, 0, time, 60, 50, 5)}
        << QStringList{"wiersz 2: od (0,6) jest większe niż do (0,5)"};
    QTest::newRow("values of a row")
        << std::vector<TNormRow>{Row(2, 4, 50, 40, time, 0, 10, 11, 10050), Row(3, 2, 0, 30, time, 0, 10, 0)}
        << QStringList{"wiersz 2: nieznany program 4 (dozwolone: 1, 2, 3)",
                       "wiersz 2: liczba bodźców 50 spoza dozwolonych (49, 73, 98 albo puste pole: dowolna)",
                       "wiersz 2: tempo 40 spoza dozwolonych (30, 50, 70, 90 albo puste pole: dowolne)",
                       "wiersz 2: sten 11 spoza zakresu 1–10", "wiersz 2: centyl 100,5 spoza zakresu 0–100",
                       "wiersz 3: tempo podaje się tylko dla programu 1 (program 2 ma tempo swobodne): zostaw pole "
                       "puste",
                       "wiersz 3: brak stenu i centyla: wiersz musi podawać co najmniej jedno z nich"};
    QTest::newRow("sten 0, centyl below 0")
        << std::vector<TNormRow>{Row(2, 1, 0, 0, time, 0, 10, -3, -1)}
        << QStringList{"wiersz 2: sten -3 spoza zakresu 1–10"};
    QTest::newRow("overlapping ranges")
        << std::vector<TNormRow>{Row(2, 1, 49, 0, correct, 0, 1000, 1), Row(3, 1, 49, 0, correct, 1000, 2000, 2),
                                 Row(4, 1, 49, 0, correct, 3000, Open, 4), Row(5, 1, 49, 0, correct, 2500, 2600, 3),
                                 Row(6, 1, 49, 0, correct, 4000, 4100, 5)}
        << QStringList{"wiersz 3: zakres 10–20 nachodzi na zakres 0–10 z wiersza 2 (ta sama norma, program, bodźce, "
                       "tempo i miara)",
                       "wiersz 6: zakres 40–41 nachodzi na zakres od 30 z wiersza 4 (ta sama norma, program, bodźce, "
                       "tempo i miara)"};
    // Two ranges without a lower end always share their lowest values, whatever their upper ends.
    QTest::newRow("two open lower ends")
        << std::vector<TNormRow>{Row(2, 3, 0, 0, time, Open, 100, 9), Row(3, 3, 0, 0, time, Open, 50, 10)}
        << QStringList{"wiersz 3: zakres do 0,5 nachodzi na zakres do 1 z wiersza 2 (ta sama norma, program, bodźce, "
                       "tempo i miara)"};
    // Other tables may hold the same ranges: another number of stimuli, another measure.
    QTest::newRow("same ranges in other tables")
        << std::vector<TNormRow>{Row(2, 1, 49, 0, time, 0, 10, 5), Row(3, 1, 98, 0, time, 0, 10, 5),
                                 Row(4, 1, 0, 0, time, 0, 10, 5), Row(5, 1, 49, 0, correct, 0, 10, 5),
                                 Row(6, 1, 49, 30, time, 0, 10, 5)}
        << QStringList{};
    // Stens are followed by range, not by line: 9, 9, 7, 8, 2. The equal pair sets no direction, 9
    // to 7 sets it as falling, and 7 to 8 is the one turn told; the fall to 2 agrees again.
    QTest::newRow("stens turning back")
        << std::vector<TNormRow>{Row(2, 1, 0, 0, time, 0, 10, 9), Row(5, 1, 0, 0, time, 11, 20, 9),
                                 Row(3, 1, 0, 0, time, 21, 30, 7), Row(4, 1, 0, 0, time, 31, 40, 8),
                                 Row(6, 1, 0, 0, time, 41, 50, 2)}
        << QStringList{"wiersz 4: sten 8 po stenie 7 z wiersza 3 odwraca kierunek stenów miary „czas”: wzdłuż "
                       "zakresów malały (wiersz 3), a tu rosną"};
    const TMeasure mean = TMeasure::SredniCzas;
    // Tables may stand together when no subject fits two of them equally: other ages, the other
    // sex, another number of stimuli, or one stratum narrower than the other, as 18–24 K is within
    // 18–24.
    QTest::newRow("tables by age and sex")
        << std::vector<TNormRow>{Row(2, 1, 0, mean, 0, 40, 8, Ages(18, 24, K)), Row(3, 1, 0, mean, 41, 99, 4,
                                                                                     Ages(18, 24, K)),
                                 Row(4, 1, 0, mean, 0, 40, 8, Ages(18, 24, M)), Row(5, 1, 0, mean, 0, 40, 8,
                                                                                     Ages(25, std::nullopt, M)),
                                 Row(6, 1, 0, mean, 0, 40, 8, Ages(18, 24)), Row(7, 1, 0, mean, 0, 40, 8, {}),
                                 Row(8, 1, 98, mean, 0, 40, 8, Ages(18, 24, K)),
                                 Row(9, 1, 0, mean, 0, 40, 8, Ages(18, 24, K, "kierowcy zawodowi"))}
        << QStringList{};
    // 40 ends one range and starts the other. The message names the group as well, since the same
    // range is allowed in another group's table.
    QTest::newRow("ranges overlapping within a group's table")
        << std::vector<TNormRow>{Row(2, 1, 0, mean, 0, 40, 8, Ages(18, 24, K)),
                                 Row(3, 1, 0, mean, 40, 99, 4, Ages(18, 24, K))}
        << QStringList{"wiersz 3: zakres 0,4–0,99 nachodzi na zakres 0–0,4 z wiersza 2 (ta sama norma, program, "
                       "bodźce, tempo, miara i grupa badanych „18–24 lata, K”)"};
    // Women of 25 to 30 would fit both tables. The first table has two rows, but the clash is told
    // once, against its first line.
    QTest::newRow("overlapping ages of one sex")
        << std::vector<TNormRow>{Row(2, 1, 0, mean, 0, 40, 8, Ages(18, 30, K)),
                                 Row(3, 1, 0, mean, 41, 99, 4, Ages(18, 30, K)),
                                 Row(4, 1, 0, mean, 0, 40, 8, Ages(25, 34, K)), Row(5, 1, 0, mean, 0, 40, 8,
                                                                                     Ages(25, 34, M))}
        << QStringList{"wiersz 4: tabela dla „25–34 lata, K” i tabela dla „18–30 lat, K” z wiersza 2 obejmują tych "
                       "samych badanych (ta sama norma, program, bodźce, tempo i miara): nie wiadomo, według której "
                       "oceniać; popraw przedziały wieku, płeć albo grupę"};
    // A woman of 20 fits both, and each table names just one stratum, so neither goes before the
    // other.
    QTest::newRow("an age band and a sex")
        << std::vector<TNormRow>{Row(2, 2, 0, time, 0, 40, 8, Ages(std::nullopt, std::nullopt, K)),
                                 Row(3, 2, 0, time, 0, 40, 8, Ages(std::nullopt, 30))}
        << QStringList{"wiersz 3: tabela dla „do 30 lat” i tabela dla „K” z wiersza 2 obejmują tych samych "
                       "badanych (ta sama norma, program, bodźce, tempo i miara): nie wiadomo, według której "
                       "oceniać; popraw przedziały wieku, płeć albo grupę"};
    QTest::newRow("ages of a row")
        << std::vector<TNormRow>{Row(2, 1, 0, mean, 0, 40, 8, Ages(9, 111, K)),
                                 Row(3, 1, 0, mean, 0, 40, 8, Ages(30, 20, M))}
        << QStringList{"wiersz 2: wiek 9 spoza zakresu 10–110 lat", "wiersz 2: wiek 111 spoza zakresu 10–110 lat",
                       "wiersz 3: wiek_od (30) jest większy niż wiek_do (20)"};
    // The rule on direction concerns stens, so centyls of 50, 90 and 10 may go up and down when no
    // sten is given.
    QTest::newRow("centyl alone runs any way")
        << std::vector<TNormRow>{Row(2, 1, 0, 0, time, 0, 10, 0, 5000), Row(3, 1, 0, 0, time, 11, 20, 0, 9000),
                                 Row(4, 1, 0, 0, time, 21, 30, 0, 1000)}
        << QStringList{};
}

void TestNorms::rules()
{
    QFETCH(std::vector<TNormRow>, rows);
    QFETCH(QStringList, problems);

    std::vector<TNormProblem> found;
    // All rows are checked one by one before the set as a whole, and the expected lists follow
    // that order.
    for (const TNormRow& row : rows)
        for (const TNormProblem& problem : CheckRow(row))
            found.push_back(problem);
    for (const TNormProblem& problem : CheckSet({"N", 0, rows}))
        found.push_back(problem);
    QStringList texts;
    for (const TNormProblem& problem : found)
        texts << QString::fromStdString(ProblemText(problem));
    QCOMPARE(texts, problems);
}

// The percentile is 100 · (worse + equal / 2) / total: those with the same result count half. Each
// case sits on a sten boundary, a hair below it or at an extreme.
void TestNorms::stenOfRank_data()
{
    QTest::addColumn<long long>("worse");
    QTest::addColumn<long long>("equal");
    QTest::addColumn<long long>("total");
    QTest::addColumn<double>("percentile");
    QTest::addColumn<int>("sten");

    // 2.28 % of 2500 is 57: exactly on the first boundary, where the higher sten begins.
    QTest::newRow("on 2.28") << 57LL << 0LL << 2500LL << 2.28 << 2;
    // (56 + 0.5) / 2500 is 2.26 %, still under the boundary, so the sten stays 1.
    QTest::newRow("half a run below 2.28") << 56LL << 1LL << 2500LL << 2.26 << 1;
    // Half of the two equal results makes exactly 50 %, and a value on a boundary takes the higher
    // sten, here 6.
    QTest::newRow("on 50 through equal halves") << 0LL << 2LL << 2LL << 50.0 << 6;
    // 4999.5 / 10000 is 49.995 %. Rounded to one decimal it would read 50 and tip the sten to 6,
    // so the sten must not come from the rounded figure.
    QTest::newRow("just below 50") << 4999LL << 1LL << 10000LL << 49.995 << 5;
    QTest::newRow("on 84.13") << 8413LL << 0LL << 10000LL << 84.13 << 8;
    QTest::newRow("on 97.72") << 2443LL << 0LL << 2500LL << 97.72 << 10;
    QTest::newRow("just below 97.72") << 2442LL << 1LL << 2500LL << 97.70 << 9;
    QTest::newRow("better than everyone") << 29LL << 0LL << 29LL << 100.0 << 10;
    QTest::newRow("worse than everyone") << 0LL << 0LL << 29LL << 0.0 << 1;
    QTest::newRow("one of one, equal") << 0LL << 1LL << 1LL << 50.0 << 6;
}

void TestNorms::stenOfRank()
{
    QFETCH(long long, worse);
    QFETCH(long long, equal);
    QFETCH(long long, total);
    QFETCH(double, percentile);
    QFETCH(int, sten);

    const TRankCounts counts{worse, equal, total};
    // Percentiles are doubles and get a tolerance; the sten below must match exactly. The total is
    // above zero in each case, so there is a rank to dereference.
    QVERIFY(qAbs(*PercentileRank(counts) - percentile) < 1e-9);
    QCOMPARE(StenOfRank(counts), std::optional<int>(sten));
}

void TestNorms::rankFollowsTheMeasure()
{
    const std::vector<long long> group{4000, 4200, 4200, 4500, 5000};
    // Fewer correct answers are worse; a longer time is worse.
    QCOMPARE(RankCounts(group, 4200, TMeasure::Poprawne), (TRankCounts{1, 2, 5}));
    // For a time the results above 4200 are the worse ones, 4500 and 5000, where for correct
    // answers it was 4000 alone. The rank would be 60 here and 40 there.
    QCOMPARE(RankCounts(group, 4200, TMeasure::Czas), (TRankCounts{2, 2, 5}));
    QCOMPARE(RankCounts({}, 4200, TMeasure::Czas), (TRankCounts{0, 0, 0}));
    // With nobody to compare with there is neither a rank nor a sten, rather than a zero.
    QCOMPARE(PercentileRank({0, 0, 0}), std::nullopt);
    QCOMPARE(StenOfRank({0, 0, 0}), std::nullopt);
    // Stens 3 and 4, and 7 and 8, are the pairs on either side of the average band.
    QCOMPARE(BandOfSten(3), TBand::Low);
    QCOMPARE(BandOfSten(4), TBand::Average);
    QCOMPARE(BandOfSten(7), TBand::Average);
    QCOMPARE(BandOfSten(8), TBand::High);
}

void TestNorms::groupBand()
{
    // 100 times 1 ... 100 hundredths: stens 4-7 from rank 15.87 to below 84.13.
    std::vector<long long> group;
    for (long long value = 1; value <= 100; ++value)
        group.push_back(value);
    // Lower is better: value v has 100 - v worse, rank 100 - v + 0.5.
    QCOMPARE(AverageBandOfGroup(group, TMeasure::SredniCzas), (TRawRange{17, 84}));
    // Here value v has v - 1 worse, so its rank is v - 0.5: 17 gives 16.5 and 84 gives 83.5, while
    // 16 and 85 fall outside. The time above gives the same band because the group is symmetric.
    QCOMPARE(AverageBandOfGroup(group, TMeasure::Poprawne), (TRawRange{17, 84}));
    // Five equal results put 7 on rank 50, sten 6, so the band shrinks to that one value.
    QCOMPARE(AverageBandOfGroup(std::vector<long long>(5, 7), TMeasure::Czas), (TRawRange{7, 7}));
    QCOMPARE(AverageBandOfGroup({}, TMeasure::Czas), std::nullopt);
}

void TestNorms::scoresOfARun()
{
    // Starts with no value for any measure; the test then sets and clears single ones, so the
    // order of the steps below matters.
    TMeasureValues values{};
    values[std::size_t(TMeasure::SredniCzas)] = 65;  // in the gap
    values[std::size_t(TMeasure::Bledy)] = 200;
    // The set has no table for the others at PR 1: they are left out.
    const std::vector<TMeasureScore> scores = ScoreAgainstSet(Drivers(), {1, 49, 30}, {}, values);
    QCOMPARE(scores.size(), std::size_t(1));
    QCOMPARE(scores[0].Outcome, TScoreOutcome::OutsideTable);
    // The raw value is kept even when the table gives no sten for it.
    QCOMPARE(scores[0].Raw, std::optional<long long>(65));
    QCOMPARE(ScoreWord(scores[0]), std::string("poza tabelą"));

    // Without a value the measure still has its entry, as the set has a table for it, but the
    // outcome becomes NoData.
    values[std::size_t(TMeasure::SredniCzas)] = std::nullopt;
    QCOMPARE(ScoreAgainstSet(Drivers(), {1, 49, 30}, {}, values)[0].Outcome, TScoreOutcome::NoData);
    // The fourth place is the mean time. 45 falls in 40 to 49, so both sten 6 and centyl 60 come
    // from that row, the centyl turned from 6000 hundredths into 60.0.
    const TMeasureScore percentileToo = ScoreAgainstSet(Drivers(), {1, 73, 30}, {}, {{{}, {}, {}, 45}})[0];
    QCOMPARE(percentileToo.Sten, std::optional<int>(6));
    QCOMPARE(percentileToo.Percentile, std::optional<double>(60.0));
    QCOMPARE(ScoreWord(percentileToo), std::string("przeciętny"));

    std::array<TRankCounts, AllMeasures.size()> counts{};
    // All 20 others did worse, which makes percentile 100 and sten 10. The other counts stay at
    // zero, so those measures have no group.
    counts[std::size_t(TMeasure::Bledy)] = {20, 0, 20};
    const std::vector<TMeasureScore> group = ScoreAgainstGroup(counts, values);
    // Against a group each measure gets an entry, so the result can be indexed by measure, unlike
    // scores against a set.
    QCOMPARE(group.size(), AllMeasures.size());
    QCOMPARE(group[std::size_t(TMeasure::Bledy)],
             (TMeasureScore{TMeasure::Bledy, 200, TScoreOutcome::Scored, 10, 100.0, 20, {}, {}}));
    // This measure has neither a value nor a group, and the missing value is what is told. Once it
    // gets a value below, the empty group shows as NoGroup.
    QCOMPARE(group[std::size_t(TMeasure::Czas)].Outcome, TScoreOutcome::NoData);
    values[std::size_t(TMeasure::Czas)] = 25500;
    QCOMPARE(ScoreAgainstGroup(counts, values)[std::size_t(TMeasure::Czas)].Outcome, TScoreOutcome::NoGroup);
    // One decimal at most, with a comma, and none for a whole number.
    QCOMPARE(PercentileText(84.649), std::string("84,6"));
    QCOMPARE(PercentileText(85.0), std::string("85"));
    QCOMPARE(MainMeasure(2), std::optional<TMeasure>(TMeasure::Czas));

    // A subject's average band is their table's; none without the facts that tell it.
    QCOMPARE(AverageBandRange(Stratified(), {1, 49, std::nullopt}, Facts(22, M), TMeasure::SredniCzas),
             (TRawRange{std::nullopt, 40}));
    // The age is unknown, so no table is certain and no band is given, though the table for all
    // subjects exists.
    QCOMPARE(AverageBandRange(Stratified(), {1, 49, std::nullopt}, Facts({}, M), TMeasure::SredniCzas), std::nullopt);
    // Used when the group cannot be told: each measure with a value gets the outcome handed in and
    // no sten. The flags say age and sex are missing.
    const std::vector<TMeasureScore> lacking = ScoreWithoutGroup(values, TScoreOutcome::MissingFacts, {true, true, false});
    QCOMPARE(ScoreWord(lacking[std::size_t(TMeasure::Bledy)]), std::string("brak wieku i płci badanego"));
    QCOMPARE(lacking[std::size_t(TMeasure::Bledy)].Sten, std::nullopt);
    // A measure without a value stays NoData; the lack of a group does not cover that up.
    QCOMPARE(lacking[std::size_t(TMeasure::Poprawne)].Outcome, TScoreOutcome::NoData);
    QCOMPARE(ScoreWord(ScoreWithoutGroup(values, TScoreOutcome::OutsideStrata)[std::size_t(TMeasure::Bledy)]),
             std::string("poza grupami normy"));
}

QTEST_GUILESS_MAIN(TestNorms)
#include "tst_norms.moc"
