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

// Rows that score the same thing: where their ranges must not overlap.
using TTableKey = std::tuple<int, std::optional<int>, std::optional<int>, TMeasure>;

TTableKey KeyOf(const TNormRow& row)
{
    return {row.Programme, row.Stimuli, row.Tempo, row.Measure};
}

bool LowerStart(const TNormRow& a, const TNormRow& b)
{
    if (a.From.has_value() != b.From.has_value())
        return !a.From.has_value();
    return a.From != b.From ? a.From < b.From : a.Line < b.Line;
}

// Whether the range of a row that starts later reaches into one that starts earlier.
bool ReachesInto(const TNormRow& earlier, const TNormRow& later)
{
    return !earlier.To || !later.From || *later.From <= *earlier.To;
}

// The row whose range reaches furthest up: an open end beats any bound.
bool ReachesFurther(const TNormRow& a, const TNormRow& b)
{
    return !a.To || (b.To && *a.To > *b.To);
}

void CheckOverlaps(const std::vector<TNormRow>& table, std::vector<TNormProblem>& problems)
{
    const TNormRow* furthest = nullptr;
    for (const TNormRow& row : table) {
        if (furthest && ReachesInto(*furthest, row))
            problems.push_back({row.Line, "zakres " + RangeText(row.From, row.To) + " nachodzi na zakres " +
                                              RangeText(furthest->From, furthest->To) + " z wiersza " +
                                              std::to_string(furthest->Line) +
                                              " (ta sama norma, program, bodźce, tempo i miara)"});
        if (!furthest || ReachesFurther(row, *furthest))
            furthest = &row;
    }
}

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
    if (row.Tempo && row.Programme != 1 && OneOf(Programmes, row.Programme))
        problem("tempo podaje się tylko dla programu 1 (program " + std::to_string(row.Programme) +
                " ma tempo swobodne): zostaw pole puste");
    if (row.From && row.To && *row.From > *row.To)
        problem("od (" + DecimalText(*row.From) + ") jest większe niż do (" + DecimalText(*row.To) + ")");
    if (row.Sten && (*row.Sten < 1 || *row.Sten > 10))
        problem("sten " + std::to_string(*row.Sten) + " spoza zakresu 1–10");
    if (row.Percentile && (*row.Percentile < 0 || *row.Percentile > 10000))
        problem("centyl " + DecimalText(*row.Percentile) + " spoza zakresu 0–100");
    if (!row.Sten && !row.Percentile)
        problem("brak stenu i centyla: wiersz musi podawać co najmniej jedno z nich");
    return problems;
}

std::vector<TNormProblem> CheckSet(const TNormSet& set)
{
    std::map<TTableKey, std::vector<TNormRow>> tables;
    for (const TNormRow& row : set.Rows)
        tables[KeyOf(row)].push_back(row);
    std::vector<TNormProblem> problems;
    for (auto& [key, table] : tables) {
        std::sort(table.begin(), table.end(), LowerStart);
        CheckOverlaps(table, problems);
        CheckDirection(table, problems);
    }
    std::stable_sort(problems.begin(), problems.end(),
                     [](const TNormProblem& a, const TNormProblem& b) { return a.Line < b.Line; });
    return problems;
}
