#pragma once

#include <QString>
#include <QStringList>

#include "JournalRun.h"

// The detailed results as the window shows them: the time text of every stimulus (the
// table's column 1, in order) and the captions of the longest, shortest and mean time.
// The chart and the copied table are drawn from it, never read back from the widgets.
struct TShownTable {
    // Before any result the table has one empty row, as the window's grid has.
    QStringList Times{QString()};
    QString Longest = "0";
    QString Shortest = "0";
    QString Mean = "0";

    static TShownTable OfRun(const TJournalRun& run);
    // The table as tab-separated text, its header first: NR, CZAS [SEK,SET].
    QString TabSeparated() const;
};
