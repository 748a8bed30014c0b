#pragma once

#include <QDate>
#include <QString>
#include <span>
#include <vector>

#include "Conclusion.h"
#include "JournalRun.h"
#include "LabRunKey.h"

class TLabDatabase;

// A subject's examination in the laboratory database, and the conclusions of
// examinations that every station has written and forwarded. On an open connection;
// throw TLabDbError.

// The runs with results of the subject (its current code, whatever the case and the
// spaces around it) recorded on that calendar day of this computer at any station,
// oldest first, each with its newest scoring.
std::vector<TJournalRun> LabExaminationRuns(TLabDatabase& database, const QString& code, const QDate& day);
// The conclusions anchored to any of the runs, oldest first.
std::vector<TConclusion> LabConclusions(TLabDatabase& database, std::span<const TLabRunKey> runs);
// Stores a station's conclusions in one transaction; one stored before is left as it is.
void StoreConclusions(TLabDatabase& database, const QString& station, std::span<const TConclusion> conclusions);
