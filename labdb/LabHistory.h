#pragma once

#include <QString>
#include <vector>

#include "FactsFilter.h"
#include "HistoryRow.h"
#include "LabRunKey.h"

// Where a page of the laboratory's history meets the next: a run's place in the order,
// newest first (the moment, then the station, then the run's number, newest first).
struct TLabHistoryKey {
    // recorded_at as the server writes it, to the microsecond it keeps.
    QString Moment;
    QString Station;
    qint64 Run = 0;
};

// The runs of one station (or all for an empty name) whose subject code contains
// Subject, whatever its case and the spaces around it, and whose subject's facts match.
struct TLabHistoryFilter {
    QString Station;
    QString Subject;
    // Defaulted, so that a filter of the station and code alone may leave it out.
    TFactsFilter Facts = {};
};

// The newest runs that match, or those right after or right before a run shown.
struct TLabHistoryPage {
    enum class TFrom { Newest, Older, Newer };

    TFrom From = TFrom::Newest;
    TLabHistoryKey Key;  // for Older and Newer
    int Size = 0;
};

// A page of the laboratory's history: what the local history lists of a run, and the
// station it came from; newest first.
struct TLabHistory {
    struct TRow {
        QString Station;
        THistoryRow Run;
        QString Moment;

        TLabRunKey Key() const { return {Station, Run.Run}; }
        TLabHistoryKey PageKey() const { return {Moment, Station, Run.Run}; }
    };

    std::vector<TRow> Rows;
    // Runs that match the filter; when MatchingCapped, more than that: counting stops
    // there.
    qint64 Matching = 0;
    bool MatchingCapped = false;
    // More runs match beyond Rows in the direction the page was read.
    bool Further = false;
};
