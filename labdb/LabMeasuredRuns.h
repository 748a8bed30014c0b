#pragma once

#include <QString>
#include <vector>

#include "MeasuredRun.h"
#include "MeasuredRuns.h"

class TLabDatabase;

// The laboratory's runs for a subject's progress and a group summary, on an open
// connection. Throw TLabDbError.

// Every run with results of the subject, of every station, oldest first: those recorded
// under the code and those corrected to it (a correction that has arrived sets the run's
// current code), whatever the case and surrounding spaces.
std::vector<TMeasuredRun> LabSubjectRuns(TLabDatabase& database, const QString& code);
std::vector<TMeasuredRun> LabGroupRuns(TLabDatabase& database, const TRunGroupFilter& filter);
