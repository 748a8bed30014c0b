#pragma once

#include <QWidget>
#include <functional>

#include "JournalRun.h"

class QLabel;
class QPushButton;
class TImage;
class TResultsGrid;
class TRunFigures;

// What "Zapisz wyniki jako…" and "Drukuj…" of a run window do with its run: the
// console's own saving and printing, dialogs and all.
struct TRunCommands {
    std::function<void(const TJournalRun&)> Save;
    std::function<void(const TJournalRun&)> Print;
};

// One stored run in a window of its own, beside the main window and never in it: which
// run it is (title and header), its figures, its table of times and its chart, drawn as
// the main window draws a run that has just arrived, and its own Zapisz, Drukuj and
// Kopiuj tabelę. Closing it deletes it.
class TRunWindow : public QWidget {
public:
    // run: one with results.
    TRunWindow(const TJournalRun& run, const TRunCommands& commands, QWidget* parent);

    const TJournalRun& Run() const { return FRun; }
    // What "Kopiuj tabelę" puts on the clipboard: the run's identity, then the table as
    // the main window's "Kopiuj tabelę" copies it.
    QString TableText() const;

    QLabel* Header;
    TRunFigures* Figures;
    TResultsGrid* Table;
    TImage* Chart;
    // Instead of the chart when it cannot be drawn, saying why.
    QLabel* ChartProblem;
    QPushButton* ButtonZapisz;
    QPushButton* ButtonDrukuj;
    QPushButton* ButtonKopiuj;
    QPushButton* ButtonZamknij;

private:
    void DrawChart();

    TJournalRun FRun;
    TRunCommands FCommands;
};
