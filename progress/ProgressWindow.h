#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "Configuration.h"
#include "MeasuredRun.h"
#include "OutputActions.h"
#include "ProgressChartLayout.h"
#include "ProgressServices.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TImage;

// "Przebieg badanego": every run of one subject code, from this station's journal or the
// laboratory database (corrected codes follow their trail), a chosen measure's value
// against the date on a chart drawn as the console's own, with the norm band (stens 4-7
// of the station's norm set for the configuration) shaded, and the runs in a table
// beside it; printing, and saving as CSV and Excel. Closing it deletes it.
class TProgressWindow : public QWidget {
public:
    // source: the place in services.Sources() to read from; configuration: the one shown
    // first, when the subject has runs in it.
    TProgressWindow(const TProgressServices& services, const QString& code, int source,
                    const std::optional<TConfiguration>& configuration, QWidget* parent);

    // Reads the runs of the code typed again.
    void Reload();
    // The runs shown: those of the configuration chosen.
    const std::vector<TMeasuredRun>& ShownRuns() const { return FShown; }
    TMeasure ChosenMeasure() const;
    const TProgressChartGeometry& ChartGeometry() const { return FGeometry; }

    QLineEdit* Code;
    QComboBox* SourceBox;
    QComboBox* ConfigurationBox;
    QComboBox* MeasureBox;
    TImage* Chart;
    QLabel* Band;
    QTableWidget* Table;
    QLabel* Shown;
    QPushButton* ButtonDrukuj;
    QPushButton* ButtonCsv;
    QPushButton* ButtonExcel;
    QPushButton* ButtonZamknij;

private:
    void Loaded(int request, const std::vector<TMeasuredRun>& runs, const QString& problem);
    void FillConfigurations();
    void ShowRuns();
    void DrawChart(const std::optional<TNormBand>& band);
    void FillTable();
    std::optional<TConfiguration> ChosenConfiguration() const;
    // What the printout and the files say they hold.
    std::vector<std::pair<QString, QString>> About() const;
    QStringList Dates() const;
    void DrukujClick();
    void ZapiszClick(bool excel);

    TProgressServices FServices;
    TOutputActions FActions;
    std::optional<TConfiguration> FWanted;
    int FRequests = 0;
    std::vector<TMeasuredRun> FRuns;
    std::vector<TMeasuredRun> FShown;
    TProgressChartGeometry FGeometry;
    std::optional<TNormBand> FBand;
};
