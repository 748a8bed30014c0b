#pragma once

#include <QString>
#include <vector>

#include "MeasuredRun.h"
#include "MeasuredRuns.h"

class QSqlDatabase;
class TJournal;

// The journal's runs for a subject's progress and a group summary. Throw TJournalError.

// Every run with results of the subject, oldest first: those recorded under the code and
// those corrected to it, whatever the case and surrounding spaces of either; a run whose
// code was corrected to another is that subject's, not this one's.
std::vector<TMeasuredRun> SubjectRuns(TJournal& journal, const QString& code);
// The codes of the journal's runs that are the code, whatever the case and surrounding
// spaces of either; the runs are then found through the index on subject. Throws
// TSqlFailure.
QStringList SubjectSpellings(const QSqlDatabase& database, const QString& code);
std::vector<TMeasuredRun> GroupRuns(TJournal& journal, const TRunGroupFilter& filter);
// The stations whose runs the journal has: this one's, and any a journal copied here had.
QStringList Stations(TJournal& journal);
