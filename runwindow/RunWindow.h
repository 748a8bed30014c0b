#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "JournalRun.h"

class QLabel;
class QPushButton;
class TImage;
class TResultsGrid;
class TRunAssessment;
class TRunFigures;
class TRunValidityGroup;

// What "Zapisz wyniki jako…" and "Drukuj…" of a run window do with its run: the
// console's own saving and printing, dialogs and all, opened over the run window given.
struct TRunCommands {
    std::function<void(const TJournalRun&, QWidget*)> Save;
    std::function<void(const TJournalRun&, QWidget*)> Print;
    // Asks for the run's note and attaches it; the note attached, nothing when the
    // operator gave it up. Only the station that recorded a run attaches notes to it.
    std::function<std::optional<QString>(const TJournalRun&, QWidget*)> AttachNote;
    std::function<bool(const TJournalRun&)> MayAttachNote;
    // Asks which norms to score the run against and scores it; the window is told
    // (ShowScoring) once it is. Only the station that recorded a run scores it.
    std::function<void(const TJournalRun&, QWidget*)> Reassess;
    // "Zapisz jako Excel…": the run's workbook.
    std::function<void(const TJournalRun&, QWidget*)> SaveExcel;
    // "Przebieg badanego…": every run of the run's subject.
    std::function<void(const TJournalRun&)> ShowProgress;
    // "Karta badania…": the sheet of the examination the run belongs to.
    std::function<void(const TJournalRun&)> ShowExamination;
};

// One stored run in a window of its own, beside the main window and never in it: which
// run it is (title and header), its figures, its table of times and its chart, drawn as
// the main window draws a run that has just arrived, whether it can be trusted, its
// scores, and its own Zapisz, Zapisz jako Excel, Drukuj, Kopiuj tabelę, Przebieg
// badanego and Karta badania. Closing it deletes it.
class TRunWindow : public QWidget {
public:
    // run: one with results.
    TRunWindow(const TJournalRun& run, const TRunCommands& commands, QWidget* parent);

    const TJournalRun& Run() const { return FRun; }
    // What "Kopiuj tabelę" puts on the clipboard: the run's identity, then the table as
    // the main window's "Kopiuj tabelę" copies it.
    QString TableText() const;
    // The run's newest scoring, or why a scoring asked for was not made.
    void ShowScoring(const TRunScoring& scoring);
    void ShowScoringProblem(const QString& problem);

    QLabel* Header;
    // A corrected code and the run's note; hidden when there is neither.
    QLabel* Remarks;
    TRunFigures* Figures;
    TResultsGrid* Table;
    TImage* Chart;
    // Instead of the chart when it cannot be drawn, saying why.
    QLabel* ChartProblem;
    TRunValidityGroup* Wiarygodnosc;
    TRunAssessment* Ocena;
    QPushButton* ButtonZapisz;
    QPushButton* ButtonZapiszExcel;
    QPushButton* ButtonDrukuj;
    QPushButton* ButtonKopiuj;
    QPushButton* ButtonUwaga;
    QPushButton* ButtonPrzebieg;
    QPushButton* ButtonKarta;
    QPushButton* ButtonZamknij;

private:
    void DrawChart();
    void ShowRemarks();

    TJournalRun FRun;
    TRunCommands FCommands;
};
