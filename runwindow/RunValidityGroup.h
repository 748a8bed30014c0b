#pragma once

#include <QGroupBox>
#include <optional>

#include "RunValidity.h"

class QLabel;

// "Wiarygodność" of a run window: the verdict and the reasons the run is doubtful for,
// its anticipations by stimulus number, lapses, missed stimuli and course, and the
// thresholds it was judged with when it was recorded.
class TRunValidityGroup : public QGroupBox {
public:
    explicit TRunValidityGroup(QWidget* parent);

    // Nothing: the run was stored before runs were judged.
    void Show(const std::optional<TRunValidity>& judged);

    QLabel* Verdict;
    // One reason a line; hidden for a run that can be trusted.
    QLabel* Reasons;
    QLabel* Anticipations;
    QLabel* Lapses;
    QLabel* Missed;
    QLabel* Course;
    QLabel* Thresholds;
};
