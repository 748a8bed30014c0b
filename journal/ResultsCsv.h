#pragma once

#include <QByteArray>
#include <span>

#include "JournalRun.h"

// CSV for the people who open it: LibreOffice Calc and Excel with a Polish locale
// (semicolons, decimal commas, UTF-8 with a byte-order mark, CR LF) as well as pandas
// and R. Times are in seconds; a time that is not there is an empty field. The
// columns are listed in README.
enum class TCsvLayout {
    PerRun,       // one row per run, its stimulus times in columns t1 ... tN, then its scores and validity
    PerStimulus,  // one row per stimulus ("long" format)
};

QByteArray ResultsCsv(std::span<const TJournalRun> runs, TCsvLayout layout);
