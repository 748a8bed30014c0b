/*
 * Copies a run's result texts into a plain value and writes them as tab-separated lines, numbering
 * only the rows that hold a time.
 */
#include "ShownTable.h"

TShownTable TShownTable::OfRun(const TJournalRun& run)
{
    return {run.StimulusTexts(), run.LongestText(), run.ShortestText(), run.MeanText()};
}

QString TShownTable::TabSeparated() const
{
    QStringList lines{"NR\tCZAS [SEK,SET]"};
    for (qsizetype row = 0; row < Times.size(); ++row)
        lines << (Times[row].isEmpty() ? QString() : QString::number(row + 1)) + "\t" + Times[row];
    return lines.join("\n") + "\n";
}
