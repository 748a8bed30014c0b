#pragma once

#include <QStringList>

#include "StringGrid.h"

// The table of a run's detailed results: NR and CZAS [SEK,SET] under a raised header,
// one row per stimulus, in the small bold type of the apparatus's own printouts.
class TResultsGrid : public TStringGrid {
public:
    explicit TResultsGrid(QWidget* parent);

    // The time texts of the stimuli in order, "-----" for one without an answer.
    void ShowTimes(const QStringList& times);

private:
    void DrawCell(QPainter& painter, int col, int row, const QRect& rect) const;
};
