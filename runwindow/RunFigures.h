#pragma once

#include <QGroupBox>

#include "JournalRun.h"

class QLabel;

// "Wyniki szczegółowe" of one run: the counts its programme shows, as the main window
// shows them, and the longest, shortest and mean reaction times. A run without the
// settings it was started with shows every count: which of them mean something is not
// known.
class TRunFigures : public QGroupBox {
public:
    // run: one with results.
    TRunFigures(const TJournalRun& run, QWidget* parent);

    QLabel* Czas;
    QLabel* Bledy;
    QLabel* Poprawne;
    QLabel* MaxCzas;
    QLabel* MinCzas;
    QLabel* SredCzas;
};
