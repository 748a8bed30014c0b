#pragma once

#include <QString>
#include <optional>
#include <span>
#include <vector>

#include "Conclusion.h"
#include "Examination.h"

class TJournal;

// Examinations in this station's journal, and the conclusions it keeps. Throw
// TJournalError.

// The examination's runs and the conclusions anchored to them; the conclusions' station
// is station, this one's name.
TExamination ReadExamination(TJournal& journal, const TExaminationKey& key, const QString& station);
// The runs with results of the subject on the key's day at its station (any, when it
// names none), oldest first, each with its newest scoring.
std::vector<TJournalRun> ExaminationRuns(TJournal& journal, const TExaminationKey& key);
// The examination of the subject's newest run with results: today's when the subject
// was examined today, else that of the last day the subject was. Nothing for a subject
// the journal has no run of.
std::optional<TExaminationKey> NewestExamination(TJournal& journal, const QString& code);
// The conclusions the journal keeps that are anchored to any of the runs, oldest first;
// their station is station.
std::vector<TConclusion> JournalConclusions(TJournal& journal, std::span<const TJournalRun> runs,
                                            const QString& station);
// Appends a conclusion anchored to the run, written now by the operator, and returns it
// as kept (cleaned, with its number and moment); its station is station.
TConclusion KeepConclusion(TJournal& journal, const TJournalRun& anchor, const QString& text,
                           const QString& operatorName, const QString& station);
