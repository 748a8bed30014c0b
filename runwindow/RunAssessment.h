#pragma once

#include <QGroupBox>
#include <optional>

#include "RunScoring.h"

class QLabel;
class QPushButton;
class QTableWidget;

// "Ocena" of a run window: the norms of the run's newest scoring, and per measure its
// raw value, sten, percentile, band and norms; "Oceń ponownie…" scores it again.
class TRunAssessment : public QGroupBox {
public:
    enum TColumn { Measure, Raw, Sten, Percentile, Word, Norms, ColumnCount };

    explicit TRunAssessment(QWidget* parent);

    // Nothing: the run has not been scored; problem says why, when it is known.
    void Show(const std::optional<TRunScoring>& scoring, const QString& problem = {});

    QLabel* Norm;
    QTableWidget* Scores;
    QPushButton* ButtonOcen;
};
