#include <QTest>

#include "LabNorms.h"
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
    void rules_data();
    void rules();
    void stenOfRank_data();
    void stenOfRank();
    void rankFollowsTheMeasure();
    void groupBand();
    void scoresOfARun();
};

namespace {

constexpr long long Open = -1;

std::optional<long long> Bound(long long value)
{
    return value == Open ? std::nullopt : std::optional<long long>(value);
}

std::optional<int> Maybe(int value)
{
    return value == 0 ? std::nullopt : std::optional<int>(value);
}

// A row as a line of the file: programme, stimuli (0: any), tempo (0: any), measure,
// from and to in hundredths (Open: open), sten (0: none), centyl in hundredths (Open).
TNormRow Row(int line, int programme, int stimuli, int tempo, TMeasure measure, long long from, long long to,
             int sten, long long centyl = Open)
{
    return {line,        programme, Maybe(stimuli), Maybe(tempo), measure, Bound(from), Bound(to), Maybe(sten),
            Bound(centyl)};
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
    QTest::newRow("on a range's upper bound") << 1 << 73 << 90 << mean << 49LL << scored << 6 << 6000LL;
    QTest::newRow("in a gap, never guessed") << 1 << 49 << 50 << mean << 65LL << outside << 0 << Open;
    QTest::newRow("right after the gap") << 1 << 49 << 50 << mean << 70LL << scored << 2 << 500LL;
    QTest::newRow("open upper end") << 1 << 49 << 50 << mean << 25500LL << scored << 2 << 500LL;
    // The table for 98 stimuli at tempo 30 goes before the one for 98 at any tempo, and
    // that one before the one for any number of stimuli.
    QTest::newRow("stimuli and tempo of its own") << 1 << 98 << 30 << mean << 44LL << scored << 9 << Open;
    QTest::newRow("stimuli of its own") << 1 << 98 << 70 << mean << 44LL << scored << 5 << Open;
    QTest::newRow("another measure") << 1 << 49 << 30 << int(TMeasure::Bledy) << 100LL << none << 0 << Open;
    QTest::newRow("free tempo") << 2 << 73 << 0 << int(TMeasure::Bledy) << 300LL << scored << 7 << Open;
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

    const TNormLookup found =
        Lookup(Drivers(), {programme, stimuli, Maybe(tempo)}, TMeasure(measure), value);
    QCOMPARE(int(found.Outcome), outcome);
    QCOMPARE(found.Sten, Maybe(sten));
    QCOMPARE(found.Percentile, Bound(centyl));
}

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

    const std::optional<TRawRange> band = AverageBandRange(Drivers(), {1, stimuli, tempo}, TMeasure(measure));
    QCOMPARE(band.has_value(), exists);
    if (exists)
        QCOMPARE(*band, (TRawRange{Bound(from), Bound(to)}));
}

void TestNorms::rules_data()
{
    QTest::addColumn<std::vector<TNormRow>>("rows");
    QTest::addColumn<QStringList>("problems");

    const TMeasure time = TMeasure::Czas;
    const TMeasure correct = TMeasure::Poprawne;
    QTest::newRow("a good table with a gap and open ends")
        << std::vector<TNormRow>{Row(2, 1, 49, 30, time, Open, 9900, 7), Row(3, 1, 49, 30, time, 10000, 12000, 5),
                                 Row(4, 1, 49, 30, time, 13000, Open, 2)}
        << QStringList{};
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
    QTest::newRow("stens turning back")
        << std::vector<TNormRow>{Row(2, 1, 0, 0, time, 0, 10, 9), Row(5, 1, 0, 0, time, 11, 20, 9),
                                 Row(3, 1, 0, 0, time, 21, 30, 7), Row(4, 1, 0, 0, time, 31, 40, 8),
                                 Row(6, 1, 0, 0, time, 41, 50, 2)}
        << QStringList{"wiersz 4: sten 8 po stenie 7 z wiersza 3 odwraca kierunek stenów miary „czas”: wzdłuż "
                       "zakresów malały (wiersz 3), a tu rosną"};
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

void TestNorms::stenOfRank_data()
{
    QTest::addColumn<long long>("worse");
    QTest::addColumn<long long>("equal");
    QTest::addColumn<long long>("total");
    QTest::addColumn<double>("percentile");
    QTest::addColumn<int>("sten");

    // 2.28 % of 2500 is 57: exactly on the first boundary, where the higher sten begins.
    QTest::newRow("on 2.28") << 57LL << 0LL << 2500LL << 2.28 << 2;
    QTest::newRow("half a run below 2.28") << 56LL << 1LL << 2500LL << 2.26 << 1;
    QTest::newRow("on 50 through equal halves") << 0LL << 2LL << 2LL << 50.0 << 6;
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
    QVERIFY(qAbs(*PercentileRank(counts) - percentile) < 1e-9);
    QCOMPARE(StenOfRank(counts), std::optional<int>(sten));
}

void TestNorms::rankFollowsTheMeasure()
{
    const std::vector<long long> group{4000, 4200, 4200, 4500, 5000};
    // Fewer correct answers are worse; a longer time is worse.
    QCOMPARE(RankCounts(group, 4200, TMeasure::Poprawne), (TRankCounts{1, 2, 5}));
    QCOMPARE(RankCounts(group, 4200, TMeasure::Czas), (TRankCounts{2, 2, 5}));
    QCOMPARE(RankCounts({}, 4200, TMeasure::Czas), (TRankCounts{0, 0, 0}));
    QCOMPARE(PercentileRank({0, 0, 0}), std::nullopt);
    QCOMPARE(StenOfRank({0, 0, 0}), std::nullopt);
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
    QCOMPARE(AverageBandOfGroup(group, TMeasure::Poprawne), (TRawRange{17, 84}));
    QCOMPARE(AverageBandOfGroup(std::vector<long long>(5, 7), TMeasure::Czas), (TRawRange{7, 7}));
    QCOMPARE(AverageBandOfGroup({}, TMeasure::Czas), std::nullopt);
}

void TestNorms::scoresOfARun()
{
    TMeasureValues values{};
    values[std::size_t(TMeasure::SredniCzas)] = 65;  // in the gap
    values[std::size_t(TMeasure::Bledy)] = 200;
    // The set has no table for the others at PR 1: they are left out.
    const std::vector<TMeasureScore> scores = ScoreAgainstSet(Drivers(), {1, 49, 30}, values);
    QCOMPARE(scores.size(), std::size_t(1));
    QCOMPARE(scores[0].Outcome, TScoreOutcome::OutsideTable);
    QCOMPARE(scores[0].Raw, std::optional<long long>(65));
    QCOMPARE(ScoreWord(scores[0]), std::string("poza tabelą"));

    values[std::size_t(TMeasure::SredniCzas)] = std::nullopt;
    QCOMPARE(ScoreAgainstSet(Drivers(), {1, 49, 30}, values)[0].Outcome, TScoreOutcome::NoData);
    const TMeasureScore percentileToo = ScoreAgainstSet(Drivers(), {1, 73, 30}, {{{}, {}, {}, 45}})[0];
    QCOMPARE(percentileToo.Sten, std::optional<int>(6));
    QCOMPARE(percentileToo.Percentile, std::optional<double>(60.0));
    QCOMPARE(ScoreWord(percentileToo), std::string("przeciętny"));

    std::array<TRankCounts, AllMeasures.size()> counts{};
    counts[std::size_t(TMeasure::Bledy)] = {20, 0, 20};
    const std::vector<TMeasureScore> group = ScoreAgainstGroup(counts, values);
    QCOMPARE(group.size(), AllMeasures.size());
    QCOMPARE(group[std::size_t(TMeasure::Bledy)],
             (TMeasureScore{TMeasure::Bledy, 200, TScoreOutcome::Scored, 10, 100.0, 20}));
    QCOMPARE(group[std::size_t(TMeasure::Czas)].Outcome, TScoreOutcome::NoData);
    values[std::size_t(TMeasure::Czas)] = 25500;
    QCOMPARE(ScoreAgainstGroup(counts, values)[std::size_t(TMeasure::Czas)].Outcome, TScoreOutcome::NoGroup);
    QCOMPARE(PercentileText(84.649), std::string("84,6"));
    QCOMPARE(PercentileText(85.0), std::string("85"));
    QCOMPARE(MainMeasure(2), std::optional<TMeasure>(TMeasure::Czas));
}

QTEST_GUILESS_MAIN(TestNorms)
#include "tst_norms.moc"
