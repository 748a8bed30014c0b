#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "Protocol.h"
#include "Validity.h"

// Whether a run can be trusted, as it was judged when the run was recorded, with the
// thresholds in force then: kept with them, so that a later change of the thresholds
// never rewrites a judged run, and every verdict can be checked against its own.
struct TRunValidity {
    TValidity Validity;
    TValidityThresholds Thresholds;

    bool Doubtful() const { return Validity.Doubtful(); }
    bool operator==(const TRunValidity&) const = default;
};

TRunValidity JudgeValidity(const TTestResults& results, const TValidityThresholds& thresholds);

// The words, in Polish: "wynik wątpliwy"; each reason with its figures and threshold;
// the run's course.
QString VerdictOf(const TRunValidity& judged);
QStringList ReasonsOf(const TRunValidity& judged);
QString CourseOf(const TRunValidity& judged);
// "2 (bodźce 4, 17)", "brak".
QString AnticipationsText(const TValidity& validity);
// "3 z 47 odpowiedzi (bodźce 12, 30, 44)", "brak".
QString LapsesText(const TValidity& validity);
// "5 z 49 bodźców (10 %)", "brak".
QString MissedText(const TValidity& validity);
// "antycypacja poniżej 0,10 s; wątpliwy od 3 antycypacji, od 10 % zahamowań (ponad 2 ×
// mediana), od 20 % pominięć".
QString ThresholdsText(const TValidityThresholds& thresholds);

// Stimulus numbers as the stores and exports keep them: "4, 17, 30"; empty for none.
QString StimulusList(const std::vector<int>& numbers);
// The numbers of such a list; what is no number is left out.
std::vector<int> StimulusNumbers(const QString& list);
// The reasons as the stores keep them: "anticipations,missed"; empty for none.
QString ReasonCodes(const std::vector<TDoubtReason>& reasons);
std::vector<TDoubtReason> ReasonsFromCodes(const QString& codes);

// The exports' columns of a run's validity, after every other column, in this order:
// doubtful (1 or 0), reasons (the words, "; " between them), anticipations,
// anticipation_stimuli, lapses, lapse_stimuli, first_third_mean_s, last_third_mean_s,
// change_percent.
const QStringList& ValidityExportColumns();
// The reasons' words as one text: "…; …".
QString JoinedReasons(const TRunValidity& judged);
