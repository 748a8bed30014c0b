#pragma once

#include <QStringList>
#include <array>
#include <span>

#include "GroupStatistics.h"
#include "MeasuredRun.h"

// "Zestawienie…" of a group of runs: for every measure, in the order of AllMeasures, its
// statistics and how many runs got each sten.
struct TGroupSummary {
    struct TMeasureSummary {
        TGroupStatistics Statistics;
        TStenCounts Stens;
    };

    std::size_t Runs = 0;
    std::array<TMeasureSummary, AllMeasures.size()> Measures;

    const TMeasureSummary& Of(TMeasure measure) const { return Measures[std::size_t(measure)]; }
};

TGroupSummary SummariseRuns(std::span<const TMeasuredRun> runs);

// The columns of the summary's table in the workbooks and CSV files, a row per measure.
QStringList SummaryHeader();
