#pragma once

#include "JournalRun.h"

class QPrinter;

// The one-page A4 report of a run: a header with the date, the subject code and the
// settings, the figures and the computed figures, whether the run can be trusted, the
// profile of its scores, the per-stimulus table in columns and the chart. Throws std::runtime_error when the printer cannot be started.
void PrintRunReport(QPrinter& printer, const TJournalRun& run);
