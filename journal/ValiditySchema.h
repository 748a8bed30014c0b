#pragma once

#include <QStringList>

class QSqlDatabase;

// The journal's part of whether runs can be trusted: each run's validity, judged when it
// is recorded and kept in the run's transaction; the laboratory databases that have
// taken it; the view run_validity.
QStringList ValidityStatements();
// Judges the runs a journal had before runs were judged, with the default thresholds
// (the only ones there were), as migration 5 brings the journal up to date.
void JudgeRecordedRuns(const QSqlDatabase& database);
