#pragma once

#include <QString>

#include "HistoryRow.h"
#include "JournalRun.h"

class QSqlQuery;

// A run read back from the table runs, whose columns are the same in the local journal
// and in the laboratory database.

// The columns ReadRun takes, in its order.
QString RunColumns();
// The run in the current row of a query that selected RunColumns() first. Its number
// and station are the caller's to set.
TJournalRun ReadRun(const QSqlQuery& query);
// What the history lists of the run in the current row, whose columns from first on are
// its number, recorded_at, subject, programme, answered + missed, correct, errors, mean
// and status.
THistoryRow ReadHistoryRow(const QSqlQuery& query, int first);
