#pragma once

#include <QString>
#include <QStringList>
#include <span>

#include "JournalRun.h"

// Where receptions the journal could not take go when the console ends, so that none is
// only in memory then: the folder "niezapisane" in the user's data folder, or, when that
// cannot be written, a folder of its own in the temporary folder. Both are their user's
// alone, and so is every file in them.

// The first choice, for telling the operator beforehand.
QString FallbackFolder();

// Writes the receptions with results as one CSV file (one row per run) and each damaged
// reception as the bytes that came; never replaces a file. Returns the files written;
// throws TJournalError when one can be written nowhere.
QStringList SaveToFallbackFiles(std::span<const TJournalRun> runs);
