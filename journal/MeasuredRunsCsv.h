#pragma once

#include <QByteArray>
#include <span>

#include "GroupSummary.h"
#include "MeasuredRun.h"

// CSV files of a subject's runs and of a group summary, as every CSV of the console is
// written (CsvText.h). The columns are those of the workbooks' sheets.

// A row per run: MeasuredRunHeader(), moments as ISO 8601 with their offset, reaction
// times in seconds with two decimals, counts whole, "brak danych" an empty field.
QByteArray MeasuredRunsCsv(std::span<const TMeasuredRun> runs);
// A row per measure: SummaryHeader(), figures in the measure's unit with two decimals.
QByteArray SummaryCsv(const TGroupSummary& summary);
