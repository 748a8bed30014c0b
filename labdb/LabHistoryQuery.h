#pragma once

#include <QString>
#include <QVariantList>

#include "LabHistory.h"

// A statement on the laboratory's runs and the values to bind to it, in order.
struct TLabHistoryQuery {
    QString Sql;
    QVariantList Values;
};

// How the runs of a subject filter are found. Where many runs match, among all runs in
// the history's order: a page is found long before the end. Where few do, through the
// subject codes that contain the part (subject_codes), each code's runs newest first
// from an index: a scan in order would read the whole history to find them.
enum class TSubjectSearch { InOrder, ThroughCodes };

// The filter's subject part goes through the codes when its codes have this many runs
// at most (where scanning in order would read 20 runs or more for each one it finds).
inline constexpr qint64 ThroughCodesUpTo = 50000;

// How many runs have a code that contains the filter's subject part, from
// subject_codes: one row, one value.
TLabHistoryQuery SubjectRunsQuery(const TLabHistoryFilter& filter);
// ThroughCodes when the filter's subject part has upTo runs at most; InOrder for a
// filter without a subject part.
TSubjectSearch SearchFor(const TLabHistoryFilter& filter, qint64 subjectRuns, qint64 upTo);

// The page's runs, newest first, and one more when there is one: its columns are the
// station, then HistoryColumns(), then the run's moment as the server writes it.
TLabHistoryQuery HistoryPageQuery(const TLabHistoryFilter& filter, const TLabHistoryPage& page, TSubjectSearch search);
// How many runs match, counted up to limit + 1 at most.
TLabHistoryQuery HistoryCountQuery(const TLabHistoryFilter& filter, qint64 limit, TSubjectSearch search);
