#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "GroupSummary.h"

class QPrinter;

// "Zestawienie" on A4 across: what it was made of and a row per measure with its
// figures and sten counts. Throws std::runtime_error when the printer cannot be started.
void PrintSummaryReport(QPrinter& printer, const std::vector<std::pair<QString, QString>>& about,
                        const TGroupSummary& summary);
