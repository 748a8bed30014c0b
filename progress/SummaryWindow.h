#pragma once

#include <QWidget>
#include <utility>
#include <vector>

#include "GroupSummary.h"
#include "MeasuredRun.h"
#include "MeasuredRuns.h"
#include "OutputActions.h"
#include "ProgressServices.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Zestawienie": the runs of a period, a station, a programme and configuration and an
// operator, from this station's journal or the laboratory database, and for every
// measure their number, mean, standard deviation, median, quartiles, least and greatest
// value and how many got each sten (their newest scorings); printing, and saving as CSV
// and Excel. Stays open beside the window.
class TSummaryWindow : public QWidget {
public:
    TSummaryWindow(const TProgressServices& services, QWidget* parent);

    // Reads the runs of the filter shown and sums them up.
    void Compute();
    TRunGroupFilter Filter() const;
    const TGroupSummary& Summary() const { return FSummary; }
    const std::vector<TMeasuredRun>& Runs() const { return FRuns; }

    QComboBox* SourceBox;
    QCheckBox* Period;
    QDateEdit* From;
    QDateEdit* To;
    QComboBox* StationBox;
    QComboBox* ProgrammeBox;
    QComboBox* StimuliBox;
    QComboBox* TempoBox;
    QLineEdit* OperatorEdit;
    QPushButton* ButtonZestaw;
    QTableWidget* Table;
    QLabel* Shown;
    QPushButton* ButtonDrukuj;
    QPushButton* ButtonCsv;
    QPushButton* ButtonExcel;
    QPushButton* ButtonZamknij;

private:
    void ReadStations();
    void Loaded(int request, const std::vector<TMeasuredRun>& runs, const QString& problem);
    void FillTable();
    void UpdateButtons();
    std::vector<std::pair<QString, QString>> About() const;
    void DrukujClick();
    void ZapiszClick(bool excel);

    TProgressServices FServices;
    TOutputActions FActions;
    int FRequests = 0;
    std::vector<TMeasuredRun> FRuns;
    TGroupSummary FSummary;
    // What the figures shown were computed from.
    std::vector<std::pair<QString, QString>> FAbout;
};
