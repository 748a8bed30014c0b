#pragma once

#include <vector>

#include "HistoryRow.h"
#include "LabRunKey.h"

// A page of the laboratory's history: what the local history lists of a run, and the
// station it came from; newest first.
struct TLabHistory {
    struct TRow {
        QString Station;
        THistoryRow Run;

        TLabRunKey Key() const { return {Station, Run.Run}; }
    };

    std::vector<TRow> Rows;
    // Runs that match the filter, of which Rows holds the newest.
    qint64 Matching = 0;
};
