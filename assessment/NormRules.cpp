/*
 * Checks norm rows at two levels and returns the broken rules as messages with line numbers.
 * CheckRow looks at the values of a single row. CheckSet groups the rows of a set into tables,
 * sorts each by the start of its ranges and walks it for overlaps and for stens that change
 * direction, then compares the tables that differ only in their subjects. It relies on rows that
 * have passed CheckRow, because the walk assumes that no range ends before it starts.
 */
#include "NormRules.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace {

template <std::size_t N>
bool OneOf(const int (&choices)[N], int value)
{
    return std::find(std::begin(choices), std::end(choices), value) != std::end(choices);
}

std::string Quoted(std::string_view text)
{
    return "„" + std::string(text) + "”";
}

// Rows that score the same thing: where their ranges must not overlap. The group as
// groups compare.
using TTableKey = std::tuple<int, std::optional<int>, std::optional<int>, TMeasure, std::optional<int>,
                             std::optional<int>, std::optional<TSex>, std::string>;

// An empty field is a key value of its own: a row for any number of stimuli and a row for 49
// belong to different tables and may cover the same results.
TTableKey KeyOf(const TNormRow& row)
{
    return {row.Programme,       row.Stimuli,         row.Tempo,         row.Measure,
            row.Stratum.AgeFrom, row.Stratum.AgeTo, row.Stratum.Sex, GroupKey(row.Stratum.Group)};
}

// Tables for one programme, stimuli, tempo and measure: which of them wins for a subject
// is told by the strata they give, so two giving as many must not share a subject.
using TConfigurationKey = std::tuple<int, std::optional<int>, std::optional<int>, TMeasure>;

TConfigurationKey ConfigurationOf(const TNormRow& row)
{
    return {row.Programme, row.Stimuli, row.Tempo, row.Measure};
}

// Each pair told once, at the table that comes later in the file.
void CheckAmbiguity(const std::vector<const TNormRow*>& firsts, std::vector<TNormProblem>& problems)
{
    for (const TNormRow* later : firsts)
        for (const TNormRow* earlier : firsts) {
            // Comparing lines skips a table against itself and the mirrored pair. A differing
            // number of strata settles which table wins, so only equal numbers matter. Ages 18–30
            // and 25–40 give one stratum each and share the subjects of 25 to 30, so they are
            // reported; so are a table for women and one for ages 18–24, which share a woman of
            // 20.
            if (earlier->Line >= later->Line || earlier->Stratum.Given() != later->Stratum.Given() ||
                !Overlap(earlier->Stratum, later->Stratum))
                continue;
            problems.push_back({later->Line, "tabela dla " + Quoted(StratumText(later->Stratum)) + " i tabela dla " +
                                                 Quoted(StratumText(earlier->Stratum)) + " z wiersza " +
                                                 std::to_string(earlier->Line) +
                                                 " obejmują tych samych badanych (ta sama norma, program, bodźce, "
                                                 "tempo i miara): nie wiadomo, według której oceniać; popraw "
                                                 "przedziały wieku, płeć albo grupę"});
        }
}

// A range open at the bottom starts before any bound. Equal starts fall back to the line, so the
// later row is the one reported.
bool LowerStart(const TNormRow& a, const TNormRow& b)
{
    if (a.From.has_value() != b.From.has_value())
        return !a.From.has_value();
    return a.From != b.From ? a.From < b.From : a.Line < b.Line;
}

// Whether the range of a row that starts later reaches into one that starts earlier.
bool ReachesInto(const TNormRow& earlier, const TNormRow& later)
{
    // Both ends are inclusive, so 0,39 followed by 0,39 overlaps and 0,39 followed by 0,40 does
    // not. If the later row has no start, neither has the earlier one in sorted order, and the two
    // share the low end.
    return !earlier.To || !later.From || *later.From <= *earlier.To;
}

// The row whose range reaches furthest up: an open end beats any bound.
bool ReachesFurther(const TNormRow& a, const TNormRow& b)
{
    return !a.To || (b.To && *a.To > *b.To);
}

// Which rows are one table, in the words of the messages.
std::string TableWords(const TNormRow& row)
{
    return row.Stratum.IsAny() ? " (ta sama norma, program, bodźce, tempo i miara)"
                               : " (ta sama norma, program, bodźce, tempo, miara i grupa badanych " +
                                     Quoted(StratumText(row.Stratum)) + ")";
}

// Needs the table sorted by LowerStart. Each row is compared with the furthest-reaching row so
// far, not with its neighbour: in 10–90, 20–30, 40–50 the third range misses the second but lies
// within the first, which is still the furthest because 30 is below 90.
void CheckOverlaps(const std::vector<TNormRow>& table, std::vector<TNormProblem>& problems)
{
    const TNormRow* furthest = nullptr;
    for (const TNormRow& row : table) {
        if (furthest && ReachesInto(*furthest, row))
            problems.push_back({row.Line, "zakres " + RangeText(row.From, row.To) + " nachodzi na zakres " +
                                              RangeText(furthest->From, furthest->To) + " z wiersza " +
                                              std::to_string(furthest->Line) +
                                              TableWords(row)});
        if (!furthest || ReachesFurther(row, *furthest))
            furthest = &row;
    }
}

// Needs the same sorted order. The first change of sten sets the direction; equal neighbours and
// rows without a sten leave it alone. Stens 8, 5, 5, 2 pass, while 8, 5, 6 is reported at the row
// with 6, because the step from 8 to 5 has settled on falling.
void CheckDirection(const std::vector<TNormRow>& table, std::vector<TNormProblem>& problems)
{
    const TNormRow* previous = nullptr;
    int direction = 0;
    const TNormRow* settledAt = nullptr;
    for (const TNormRow& row : table) {
        if (!row.Sten)
            continue;
        if (previous && *row.Sten != *previous->Sten) {
            const int step = *row.Sten > *previous->Sten ? 1 : -1;
            if (direction == 0) {
                direction = step;
                // Kept so that the message can name the line that fixed the direction as well as
                // the one that breaks it.
                settledAt = &row;
            } else if (step != direction) {
                problems.push_back(
                    {row.Line, "sten " + std::to_string(*row.Sten) + " po stenie " + std::to_string(*previous->Sten) +
                                   " z wiersza " + std::to_string(previous->Line) + " odwraca kierunek stenów miary " +
                                   Quoted(MeasureName(row.Measure)) + ": wzdłuż zakresów " +
                                   (direction > 0 ? "rosły" : "malały") + " (wiersz " +
                                   std::to_string(settledAt->Line) + "), a tu " + (step > 0 ? "rosną" : "maleją")});
                // Told once per table: the rest follows from the same mistake.
                return;
            }
        }
        previous = &row;
    }
}

}  // namespace

std::string ProblemText(const TNormProblem& problem)
{
    return problem.Line > 0 ? "wiersz " + std::to_string(problem.Line) + ": " + problem.Text : problem.Text;
}

// The rules are tested independently, so one row may return several problems. An empty optional
// value passes its own test.
std::vector<TNormProblem> CheckRow(const TNormRow& row)
{
    std::vector<TNormProblem> problems;
    const auto problem = [&](const std::string& text) { problems.push_back({row.Line, text}); };
    if (!OneOf(Programmes, row.Programme))
        problem("nieznany program " + std::to_string(row.Programme) + " (dozwolone: 1, 2, 3)");
    if (row.Stimuli && !OneOf(StimulusCounts, *row.Stimuli))
        problem("liczba bodźców " + std::to_string(*row.Stimuli) +
                " spoza dozwolonych (49, 73, 98 albo puste pole: dowolna)");
    if (row.Tempo && !OneOf(Tempos, *row.Tempo))
        problem("tempo " + std::to_string(*row.Tempo) + " spoza dozwolonych (30, 50, 70, 90 albo puste pole: dowolne)");
    // The test for a known programme avoids a second message when the programme itself is wrong.
    if (row.Tempo && row.Programme != 1 && OneOf(Programmes, row.Programme))
        problem("tempo podaje się tylko dla programu 1 (program " + std::to_string(row.Programme) +
                " ma tempo swobodne): zostaw pole puste");
    if (row.From && row.To && *row.From > *row.To)
        problem("od (" + DecimalText(*row.From) + ") jest większe niż do (" + DecimalText(*row.To) + ")");
    if (row.Sten && (*row.Sten < 1 || *row.Sten > 10))
        problem("sten " + std::to_string(*row.Sten) + " spoza zakresu 1–10");
    // The percentile is in hundredths, so 10000 is 100.
    if (row.Percentile && (*row.Percentile < 0 || *row.Percentile > 10000))
        problem("centyl " + DecimalText(*row.Percentile) + " spoza zakresu 0–100");
    for (const std::optional<int>& age : {row.Stratum.AgeFrom, row.Stratum.AgeTo})
        if (age && !IsValidAge(*age))
            problem("wiek " + std::to_string(*age) + " spoza zakresu " + std::to_string(YoungestAge) + "–" +
                    std::to_string(OldestAge) + " lat");
    if (row.Stratum.AgeFrom && row.Stratum.AgeTo && *row.Stratum.AgeFrom > *row.Stratum.AgeTo)
        problem("wiek_od (" + std::to_string(*row.Stratum.AgeFrom) + ") jest większy niż wiek_do (" +
                std::to_string(*row.Stratum.AgeTo) + ")");
    if (!row.Sten && !row.Percentile)
        problem("brak stenu i centyla: wiersz musi podawać co najmniej jedno z nich");
    return problems;
}

std::vector<TNormProblem> CheckSet(const TNormSet& set)
{
    // The rows are copied because each table is sorted by range, while the set must keep the order
    // of the file.
    std::map<TTableKey, std::vector<TNormRow>> tables;
    for (const TNormRow& row : set.Rows)
        tables[KeyOf(row)].push_back(row);
    std::vector<TNormProblem> problems;
    std::map<TConfigurationKey, std::vector<const TNormRow*>> firsts;
    for (auto& [key, table] : tables) {
        std::sort(table.begin(), table.end(), LowerStart);
        CheckOverlaps(table, problems);
        CheckDirection(table, problems);
        // Picks the row highest up in the file to stand for the table, since sorting may have put
        // another in front. The pointers stay valid because the map does not move its tables and
        // nothing changes them after this.
        firsts[ConfigurationOf(table.front())].push_back(&*std::min_element(
            table.begin(), table.end(), [](const TNormRow& a, const TNormRow& b) { return a.Line < b.Line; }));
    }
    for (const auto& [key, tablesOfKey] : firsts)
        CheckAmbiguity(tablesOfKey, problems);
    // Problems were gathered table by table in key order; this puts them in the order of the file.
    std::stable_sort(problems.begin(), problems.end(),
                     [](const TNormProblem& a, const TNormProblem& b) { return a.Line < b.Line; });
    return problems;
}
