/*
 * Turns a group of runs into figures for each measure by regrouping the runs' values and stens
 * measure by measure, and names the columns of the table those figures fill.
 */
#include "GroupSummary.h"

#include <vector>

TGroupSummary SummariseRuns(std::span<const TMeasuredRun> runs)
{
    TGroupSummary summary;
    summary.Runs = runs.size();
    // Both buffers are sized once and overwritten in full for each measure, so no figure of one
    // measure reaches the next.
    std::vector<std::optional<long long>> values(runs.size());
    std::vector<std::optional<int>> stens(runs.size());
    for (std::size_t measure = 0; measure < AllMeasures.size(); ++measure) {
        for (std::size_t run = 0; run < runs.size(); ++run) {
            values[run] = runs[run].Values[measure];
            stens[run] = runs[run].Stens[measure];
        }
        summary.Measures[measure] = {ComputeGroupStatistics(values), CountStens(stens)};
    }
    return summary;
}

QStringList SummaryHeader()
{
    QStringList header{
        "Miara",         "Nazwa",   "Jednostka",     "N",       "brak danych", "średnia", "odchylenie standardowe",
        "kwartyl dolny", "mediana", "kwartyl górny", "minimum", "maksimum"};
    for (int sten = 1; sten <= 10; ++sten)
        header << QString("sten %1").arg(sten);
    return header << "bez oceny";
}
