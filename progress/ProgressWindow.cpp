/*
 * Shows the runs of one subject code as a chart and a table, and hands the same selection to
 * printing and saving. Reload asks the chosen source for runs; the answer arrives through Loaded,
 * which keeps them in FRuns, refills the configuration list and calls ShowRuns. ShowRuns derives
 * FShown and FBand from FRuns and the boxes, and DrawChart adds FGeometry; the table, the
 * captions, the printout and the files are made from these. A changed code or source therefore
 * needs Reload, while a changed configuration or measure needs only ShowRuns.
 */
#include "ProgressWindow.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Application.h"
#include "ChartDrawing.h"
#include "FigureTexts.h"
#include "HelpSection.h"
#include "ImageBox.h"
#include "MeasuredRunsCsv.h"
#include "OutputActions.h"
#include "ProgressChartDrawing.h"
#include "ProgressReport.h"
#include "SubjectCode.h"
#include "Workbooks.h"

namespace {

const QString DateFormat = "dd.MM.yy";
// The widest date of that format, for the room each date takes beneath the bars.
const QString WidestDate = "00.00.00";
const QString AnyConfiguration = "wszystkie";

// The order must agree with the header labels set in the constructor and with the texts listed in
// FillTable, since both are matched by place. ColumnCount stays last so that it equals the number
// of columns.
enum TColumn { Moment, Station, Number, Configuration, Value, Sten, Remarks, ColumnCount };

}  // namespace

TProgressWindow::TProgressWindow(const TProgressServices& services, const QString& code, int source,
                                 const std::optional<TConfiguration>& configuration, QWidget* parent)
    : QWidget(parent, Qt::Window), FServices(services), FWanted(configuration)
{
    setObjectName("ProgressWindow");
    // Closing frees the window, so it must be created with new, and an answer still on its way may
    // find it gone; Reload allows for that.
    setAttribute(Qt::WA_DeleteOnClose);
    SetHelpSection(this, "przebieg-badanego");

    auto* codeLabel = new QLabel("Badany:", this);
    Code = new QLineEdit(CleanSubjectCode(code), this);
    Code->setObjectName("Code");
    Code->setMaxLength(SubjectCodeMaxLength);
    codeLabel->setBuddy(Code);
    auto* sourceLabel = new QLabel("Źródło:", this);
    SourceBox = new QComboBox(this);
    SourceBox->setObjectName("SourceBox");
    for (const TRunSource& each : FServices.Sources())
        SourceBox->addItem(each.Name);
    SourceBox->setCurrentIndex(std::clamp(source, 0, SourceBox->count() - 1));
    sourceLabel->setBuddy(SourceBox);
    auto* configurationLabel = new QLabel("Konfiguracja:", this);
    ConfigurationBox = new QComboBox(this);
    ConfigurationBox->setObjectName("ConfigurationBox");
    ConfigurationBox->setMinimumContentsLength(24);
    configurationLabel->setBuddy(ConfigurationBox);
    auto* measureLabel = new QLabel("Miara:", this);
    MeasureBox = new QComboBox(this);
    MeasureBox->setObjectName("MeasureBox");
    for (const TMeasure measure : AllMeasures)
        MeasureBox->addItem(MeasureCaptionText(measure), int(measure));
    // The enum's value serves as the list index, which holds only while AllMeasures lists the
    // measures in the order of their values from zero.
    MeasureBox->setCurrentIndex(int(TMeasure::SredniCzas));
    measureLabel->setBuddy(MeasureBox);

    auto* chartGroup = new QGroupBox("Wykres", this);
    Chart = new TImage(chartGroup);
    Chart->setObjectName("Chart");
    Chart->setFixedSize(ChartWidth, ChartHeight);
    Band = new QLabel(chartGroup);
    Band->setObjectName("Band");
    Band->setWordWrap(true);
    Band->setMaximumWidth(ChartWidth);
    auto* chartLayout = new QVBoxLayout(chartGroup);
    chartLayout->addWidget(Chart);
    chartLayout->addWidget(Band);

    Table = new QTableWidget(0, ColumnCount, this);
    Table->setObjectName("Table");
    // The empty label belongs to the value column; it creates the header item that FillTable
    // renames after the chosen measure.
    Table->setHorizontalHeaderLabels({"Data i godzina", "Stacja", "Nr", "Konfiguracja", "", "Sten", "Uwagi"});
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->verticalHeader()->hide();
    Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 6);
    Table->horizontalHeader()->setStretchLastSection(true);
    for (const auto& [column, width] :
         {std::pair{Moment, 110}, {Station, 80}, {Number, 40}, {Configuration, 150}, {Value, 130}, {Sten, 40}})
        Table->setColumnWidth(column, width);
    Table->setMinimumWidth(560);

    FActions = MakeOutputActions(this);
    Shown = FActions.Shown;
    ButtonDrukuj = FActions.Drukuj;
    ButtonCsv = FActions.Csv;
    ButtonExcel = FActions.Excel;
    ButtonZamknij = FActions.Zamknij;

    auto* top = new QHBoxLayout;
    top->addWidget(codeLabel);
    top->addWidget(Code);
    top->addSpacing(12);
    top->addWidget(sourceLabel);
    top->addWidget(SourceBox);
    top->addSpacing(12);
    top->addWidget(configurationLabel);
    top->addWidget(ConfigurationBox);
    top->addSpacing(12);
    top->addWidget(measureLabel);
    top->addWidget(MeasureBox);
    top->addStretch(1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(chartGroup, 0, Qt::AlignTop);
    middle->addWidget(Table, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addLayout(FActions.Row);
    resize(1240, 500);

    // Makes a slot that runs the handler inside TApplication::Guarded. The handler is captured by
    // value because the connection outlives this constructor.
    const auto guarded = [this](const std::function<void()>& handler) {
        return [handler] { TApplication::Guarded(handler); };
    };
    connect(Code, &QLineEdit::returnPressed, this, guarded([this] { Reload(); }));
    connect(SourceBox, &QComboBox::activated, this, guarded([this] { Reload(); }));
    connect(ConfigurationBox, &QComboBox::activated, this, guarded([this] {
                // Remembered so that the choice survives a reload. Choosing all configurations
                // clears it, and the next load then goes by the last run.
                FWanted = ChosenConfiguration();
                ShowRuns();
            }));
    connect(MeasureBox, &QComboBox::activated, this, guarded([this] { ShowRuns(); }));
    connect(ButtonDrukuj, &QPushButton::clicked, this, guarded([this] { DrukujClick(); }));
    connect(ButtonCsv, &QPushButton::clicked, this, guarded([this] { ZapiszClick(false); }));
    connect(ButtonExcel, &QPushButton::clicked, this, guarded([this] { ZapiszClick(true); }));

    // The empty state is drawn first, so that chart, table and captions are set up while the runs
    // are read. Called after Reload, it would overwrite the loading message.
    ShowRuns();
    Reload();
}

TMeasure TProgressWindow::ChosenMeasure() const
{
    return TMeasure(MeasureBox->currentData().toInt());
}

std::optional<TConfiguration> TProgressWindow::ChosenConfiguration() const
{
    const int index = ConfigurationBox->currentIndex();
    // Index 0 is the entry for all configurations and -1 means an empty box, as before the first
    // answer; both give no filter.
    if (index <= 0)
        return std::nullopt;
    // The parts lie as FillConfigurations stored them: programme, stimuli, tempo. A null tempo
    // means a configuration without one, which is not the same as tempo 0.
    const QList<QVariant> parts = ConfigurationBox->itemData(index).toList();
    return TConfiguration{parts.value(0).toInt(), parts.value(1).toInt(),
                          parts.value(2).isNull() ? std::nullopt : std::optional<int>(parts.value(2).toInt())};
}

void TProgressWindow::Reload()
{
    const QString code = CleanSubjectCode(Code->text());
    Code->setText(code);
    setWindowTitle(QString("Przebieg badanego %1").arg(code));
    const std::vector<TRunSource> sources = FServices.Sources();
    const int index = SourceBox->currentIndex();
    if (code.isEmpty() || index < 0 || index >= int(sources.size())) {
        // The new number also makes an earlier answer still awaited stale, so it cannot fill the
        // window after the code was emptied.
        Loaded(++FRequests, {}, code.isEmpty() ? QString("podaj kod badanego") : QString());
        return;
    }
    const int request = ++FRequests;
    // Set before the call, so that an answer given during it is not overwritten by this text.
    Shown->setText("wczytywanie…");
    // The window may be deleted before the answer comes; the pointer is then null and the answer
    // is dropped.
    QPointer<TProgressWindow> window(this);
    sources[std::size_t(index)].SubjectRuns(
        code, [window, request](const std::vector<TMeasuredRun>& runs, const QString& problem) {
            if (window)
                TApplication::Guarded([&] { window->Loaded(request, runs, problem); });
        });
}

// Only the latest request's answer is shown.
void TProgressWindow::Loaded(int request, const std::vector<TMeasuredRun>& runs, const QString& problem)
{
    // If request 1 answers after request 2 was sent, FRequests is already 2 and the late runs are
    // thrown away.
    if (request != FRequests)
        return;
    FRuns = runs;
    // The list is refilled first because ShowRuns filters by the box's current entry. A problem is
    // written last, over the count that ShowRuns puts in the same label.
    FillConfigurations();
    ShowRuns();
    if (!problem.isEmpty())
        Shown->setText(QString("Nie można odczytać badań: %1.").arg(problem));
}

// The configurations the subject was tested in, the one wanted chosen when the subject
// has runs in it, else the newest run's.
void TProgressWindow::FillConfigurations()
{
    std::vector<TConfiguration> found;
    // Each configuration is listed once. Runs whose settings give none add no entry and are seen
    // only when all configurations are shown.
    for (const TMeasuredRun& run : FRuns)
        if (const std::optional<TConfiguration> configuration = ConfigurationOf(run);
            configuration && std::find(found.begin(), found.end(), *configuration) == found.end())
            found.push_back(*configuration);
    std::sort(found.begin(), found.end());
    const QSignalBlocker quiet(ConfigurationBox);
    ConfigurationBox->clear();
    ConfigurationBox->addItem(AnyConfiguration);
    for (const TConfiguration& configuration : found)
        ConfigurationBox->addItem(ConfigurationCaption(configuration),
                                  QList<QVariant>{configuration.Programme, configuration.Stimuli,
                                                  configuration.Tempo ? QVariant(*configuration.Tempo) : QVariant()});
    // FWanted itself stays as it is when this subject has no runs in it, so it can still apply to
    // the next code read.
    std::optional<TConfiguration> chosen = FWanted;
    if (!chosen || std::find(found.begin(), found.end(), *chosen) == found.end())
        chosen = FRuns.empty() ? std::nullopt : ConfigurationOf(FRuns.back());
    const auto place = chosen ? std::find(found.begin(), found.end(), *chosen) : found.end();
    // Entry 0 stands for all, so places shift by one: the second configuration found has place 1
    // and index 2. With no runs, or a last run without a configuration, entry 0 is chosen.
    ConfigurationBox->setCurrentIndex(place == found.end() ? 0 : int(place - found.begin()) + 1);
}

void TProgressWindow::ShowRuns()
{
    const std::optional<TConfiguration> configuration = ChosenConfiguration();
    FShown.clear();
    for (const TMeasuredRun& run : FRuns)
        if (!configuration || ConfigurationOf(run) == configuration)
            FShown.push_back(run);
    // A band belongs to one configuration, so none is asked for when all are shown or when no
    // NormBand function was given. It is kept because About names its source later.
    FBand = configuration && FServices.NormBand ? FServices.NormBand(*configuration, ChosenMeasure()) : std::nullopt;
    DrawChart(FBand);
    FillTable();
    Band->setText(!configuration ? QString("Pasmo norm pokazuje się dla jednej konfiguracji.")
                  : FBand        ? QString("Pasmo norm (steny 4–7): %1.").arg(FBand->Source)
                                 : QString("Stacja nie ma normy dla tej konfiguracji i miary: pasma norm nie ma."));
    Shown->setText(FRuns.size() == FShown.size() ? QString("badań: %1").arg(FShown.size())
                                                 : QString("badań: %1 z %2").arg(FShown.size()).arg(FRuns.size()));
    FActions.Enable(!FShown.empty());
}

// Gives one date for each run of FShown, in the same order, so that each date matches the point
// DrawChart makes from that run.
QStringList TProgressWindow::Dates() const
{
    QStringList dates;
    for (const TMeasuredRun& run : FShown)
        dates << run.RecordedAt.toLocalTime().toString(DateFormat);
    return dates;
}

void TProgressWindow::DrawChart(const std::optional<TNormBand>& band)
{
    const TMeasure measure = ChosenMeasure();
    std::vector<TProgressPoint> points;
    for (const TMeasuredRun& run : FShown)
        points.push_back({run.RecordedAt.toSecsSinceEpoch(), run.Value(measure)});
    FGeometry = LayOutProgressChart(points, band ? std::optional(band->Band) : std::nullopt, IsReactionTime(measure),
                                    ChartWidth, ChartHeight, ProgressDateWidth(WidestDate));
    QImage& image = Chart->Picture();
    // The picture is made anew only when its size differs. Neither a new QImage nor the old
    // picture is blank, so the drawing has to cover the whole area.
    if (image.size() != QSize(ChartWidth, ChartHeight))
        image = QImage(ChartWidth, ChartHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    DrawProgressChart(painter, FGeometry, Dates());
    painter.end();
    Chart->update();
}

void TProgressWindow::FillTable()
{
    const TMeasure measure = ChosenMeasure();
    Table->horizontalHeaderItem(Value)->setText(MeasureCaptionText(measure));
    Table->setRowCount(int(FShown.size()));
    for (int row = 0; row < int(FShown.size()); ++row) {
        const TMeasuredRun& run = FShown[std::size_t(row)];
        const std::optional<int>& sten = run.Sten(measure);
        const QStringList texts{run.RecordedAt.toLocalTime().toString("dd.MM.yyyy HH:mm"),
                                run.Station,
                                QString::number(run.Run),
                                ConfigurationCaption(ConfigurationOf(run)),
                                ValueText(measure, run.Value(measure)),
                                sten ? QString::number(*sten) : QString(),
                                RemarksText(run)};
        for (int column = 0; column < ColumnCount; ++column) {
            auto* item = new QTableWidgetItem(texts[column]);
            if (column == Number || column == Value || column == Sten)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes the one it replaces.
            Table->setItem(row, column, item);
        }
    }
}

std::vector<std::pair<QString, QString>> TProgressWindow::About() const
{
    // The code must stay first: PrintProgressReport takes the first pair's value as the subject in
    // its title and document name.
    return {{"Badany", Code->text()},
            {"Źródło", SourceBox->currentText()},
            {"Konfiguracja", ConfigurationBox->currentText()},
            {"Miara", MeasureCaptionText(ChosenMeasure())},
            {"Pasmo norm (steny 4–7)", FBand ? FBand->Source : QString("brak")},
            {"Badań", QString::number(FShown.size())}};
}

void TProgressWindow::DrukujClick()
{
    const TProgressReport report{About(), FGeometry, Dates(), FShown, ChosenMeasure()};
    // The lambda holds its own copy of the report, so the printout stays as it was at the click
    // even if runs are read again meanwhile.
    FServices.Print(this, "Drukuj przebieg badanego",
                    [report](QPrinter& printer) { PrintProgressReport(printer, report); });
}

void TProgressWindow::ZapiszClick(bool excel)
{
    const std::vector<TMeasuredRun> runs = FShown;
    const std::vector<std::pair<QString, QString>> about = About();
    const QString name = "przebieg-" + FileNamePiece(Code->text()) + (excel ? ".xlsx" : ".csv");
    // Only one filter is offered, so its index is ignored. The workbook carries the About lines as
    // well as the runs; the CSV is made from the runs alone.
    FServices.Save(this, excel ? "Zapisz przebieg jako Excel" : "Zapisz przebieg jako CSV", name,
                   {excel ? "Skoroszyt Excel (*.xlsx)" : "CSV, jeden wiersz na badanie (*.csv)"},
                   [excel, runs, about](int) { return excel ? ProgressWorkbook(about, runs) : MeasuredRunsCsv(runs); });
}
