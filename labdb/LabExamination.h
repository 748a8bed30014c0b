#pragma once

#include <QDate>
#include <QString>
#include <span>
#include <vector>

#include "Conclusion.h"
#include "JournalRun.h"

class TLabDatabase;

// A subject's examination in the laboratory database, and the conclusions of
// examinations that every station has written and forwarded. On an open connection;
// throw TLabDbError.

struct TLabExamination {
    // Oldest first, each with its newest scoring.
    std::vector<TJournalRun> Runs;
    // Those anchored to any of the runs, oldest first.
    std::vector<TConclusion> Conclusions;
};

// The runs with results of the subject (its current code, whatever the case and the
// spaces around it) recorded on that calendar day of this computer at any station, and
// their conclusions: a few statements whatever the number of runs, since a sheet is
// read over the network an answer at a time.
TLabExamination LabExaminationOf(TLabDatabase& database, const QString& code, const QDate& day);
// Stores a station's conclusions in one transaction; one stored before is left as it is.
void StoreConclusions(TLabDatabase& database, const QString& station, std::span<const TConclusion> conclusions);
