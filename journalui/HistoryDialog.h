#pragma once

#include <QDialog>
#include <vector>

#include "RunActions.h"

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TFactsFilterBar;
class THistoryFilterModel;
class THistoryModel;
class TWindowJournal;

// "Historia…": the journal's runs, newest first, filtered by subject code and by the
// subject's age, sex and group; "Pokaż" opens the chosen run in a run window of its own,
// "Zapisz wyniki jako…" and "Zapisz jako Excel…" export the selected runs, "Drukuj…"
// prints the chosen one, "Przebieg badanego…" shows every run of its subject, "Popraw
// kod badanego…" and "Popraw dane badanego…" correct the selected runs' code and facts
// and "Uwaga…" attaches a note to the chosen one, each leaving a trail;
// the runs' context menu opens the sheet of a run's examination ("Karta badania…").
// Stays open beside the window.
class THistoryDialog : public QDialog {
public:
    THistoryDialog(TWindowJournal& journal, QWidget* parent);

    // Reads the journal again, keeping the filter.
    void Reload();
    // The selected runs' numbers in the order shown; the current run when none is selected.
    std::vector<qint64> SelectedRuns() const;
    // The run of the current row, or 0.
    qint64 CurrentRun() const;
    // Makes the row of a run the current one; false when the list does not show it.
    bool SelectRun(qint64 run);

    QLineEdit* Filter;
    TFactsFilterBar* FactsFilter;
    QLabel* Shown;
    QTableView* Table;
    QPushButton* ButtonPokaz;
    QPushButton* ButtonZapisz;
    QPushButton* ButtonDrukuj;
    QPushButton* ButtonZapiszExcel;
    QPushButton* ButtonPrzebieg;
    QPushButton* ButtonPopraw;
    QPushButton* ButtonPoprawDane;
    QPushButton* ButtonUwaga;
    QPushButton* ButtonZamknij;
    // The runs' context menu: "Karta badania…" of the current run.
    QAction* ActionKarta;
    // A line at the foot for news the window has beside the journal (the forwarding
    // of runs to the laboratory database); empty otherwise.
    QLabel* Status;

private:
    void UpdateButtons();
    void PokazClick();
    void ZapiszClick();
    void DrukujClick();
    void ZapiszExcelClick();
    void PrzebiegClick();
    void PoprawClick();
    void PoprawDaneClick();
    void UwagaClick();

    TWindowJournal& FJournal;
    TRunActions FActions;
    THistoryModel* FModel;
    THistoryFilterModel* FFiltered;
};
