#pragma once

#include <QDialog>

#include "RunScorer.h"
#include "StoredNormSet.h"

class QComboBox;
class QLabel;
class TPeriodEdit;

// "Oceń ponownie": which norms to score a run against now, any version of a set the
// journal has for the run's configuration or the laboratory's own norms of a period.
// The run's earlier scorings stay.
class TReassessDialog : public QDialog {
public:
    // sets: those that cover the run's configuration; choices: the station's, for the
    // run's configuration and the period.
    TReassessDialog(const TJournalRun& run, const std::vector<TStoredNormSet>& sets, const TNormChoices& choices,
                    QWidget* parent);

    // The scoring asked for, operator and all but the operator.
    TScoringRequest Request() const;

    QComboBox* Norms;
    // The period of the laboratory's own norms, for them alone.
    TPeriodEdit* Period;

    // The subject's facts the norms of groups take, as the journal has them now.
    QLabel* Facts;

private:
    TJournalRun FRun;
    std::vector<TStoredNormSet> FSets;
    TLabStrata FStrata;
};
