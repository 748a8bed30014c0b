#pragma once

#include <QFrame>

#include "StationState.h"
#include "StationView.h"

class QLabel;

// One station on the board: its name and operator, what it is doing in words and colour
// and for how long, the subject's code when the board shows codes, and its last result.
class TStationTile : public QFrame {
public:
    static constexpr int Width = 340;
    static constexpr int Height = 200;

    explicit TStationTile(QWidget* parent);

    // current: the board follows the database now.
    void Show(const TStationRow& row, const TStationView& view, bool subjectShown, bool current);
    const TStationView& View() const { return FView; }

    QLabel* Name;
    QLabel* Operator;
    QLabel* State;
    QLabel* Elapsed;
    QLabel* Subject;
    QLabel* Result;

private:
    TStationView FView;
};
