#pragma once

#include <QDialog>

#include "LaboratoryThresholds.h"

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TSession;

// "Progi wiarygodności…": the thresholds a run is judged with as it is recorded. With a
// laboratory database, the laboratory's, read from it and saved into it for every
// station; without one, the station's own. Values outside their limits are named and
// nothing is saved. The runs recorded before keep the verdicts they were given.
class TThresholdsDialog : public QDialog {
public:
    TThresholdsDialog(TSession& session, const TLaboratoryThresholds& laboratory, QWidget* parent);

    // As the fields hold them.
    TValidityThresholds Thresholds() const;
    void Show(const TValidityThresholds& thresholds);

    QLabel* Where;
    QDoubleSpinBox* AnticipationBelow;
    QSpinBox* DoubtfulAnticipations;
    QSpinBox* LapseFactor;
    QSpinBox* DoubtfulLapsePercent;
    QSpinBox* DoubtfulMissedPercent;
    // What is wrong, or what the laboratory database said; hidden when nothing.
    QLabel* Problems;
    QPushButton* ButtonDomyslne;
    QPushButton* ButtonZapisz;
    QPushButton* ButtonAnuluj;

private:
    void ZapiszClick();
    void Tell(const QString& text);
    void Busy(bool busy);

    TSession& FSession;
    TLaboratoryThresholds FLaboratory;
    bool FOfLaboratory;
};
