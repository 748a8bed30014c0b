/*
 * Lets the user choose a source and a filter, has the source read the matching runs and shows
 * their statistics. Compute numbers the request and passes the filter on; the answer reaches
 * Loaded, which keeps the runs, sums them up, refills the table and updates the buttons. Printing
 * and saving use what those two kept, not the fields, which may have changed since. An answer may
 * come during the call or long after it, so the callbacks hold a QPointer to the window.
 */
#include "SummaryWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Application.h"
#include "FigureTexts.h"
#include "HelpSection.h"
#include "MeasuredRunsCsv.h"
#include "OutputActions.h"
#include "SummaryReport.h"
#include "Workbooks.h"

namespace {

// The first item, any, carries no data, so its currentData().toInt() is 0; the others carry their
// number beside the text, as "PR 2" carries 2. Chosen and UpdateButtons rely on this.
QComboBox* Choices(QWidget* parent, const char* name, const QString& any, std::initializer_list<int> values,
                   const QString& pattern)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItem(any);
    for (const int value : values)
        box->addItem(pattern.arg(value), value);
    return box;
}

// Index 0 means no restriction and gives nullopt, as does -1 in an empty box. In the box of 49, 73
// and 98, index 2 gives 73.
std::optional<int> Chosen(const QComboBox* box)
{
    return box->currentIndex() > 0 ? std::optional<int>(box->currentData().toInt()) : std::nullopt;
}

}  // namespace

// Starting values are set before the signals are connected, so setting them triggers no reading;
// the constructor asks for the stations and the first figures itself at the end.
TSummaryWindow::TSummaryWindow(const TProgressServices& services, QWidget* parent)
    : QWidget(parent, Qt::Window), FServices(services)
{
    setObjectName("SummaryWindow");
    setWindowTitle("Zestawienie");
    SetHelpSection(this, "zestawienie");

    SourceBox = new QComboBox(this);
    SourceBox->setObjectName("SourceBox");
    for (const TRunSource& source : FServices.Sources())
        SourceBox->addItem(source.Name);
    // A laboratory's summary is of the laboratory's runs, where there is a database.
    SourceBox->setCurrentIndex(SourceBox->count() - 1);
    const QDate today = QDate::currentDate();
    Period = new QCheckBox("Okres od", this);
    Period->setObjectName("Period");
    Period->setChecked(true);
    From = new QDateEdit(QDate(today.year(), today.month(), 1), this);
    From->setObjectName("From");
    To = new QDateEdit(QDate(today.year(), today.month(), today.daysInMonth()), this);
    To->setObjectName("To");
    for (QDateEdit* date : {From, To}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat("dd.MM.yyyy");
    }
    StationBox = new QComboBox(this);
    StationBox->setObjectName("StationBox");
    StationBox->setMinimumContentsLength(14);
    StationBox->addItem("wszystkie");
    ProgrammeBox = Choices(this, "ProgrammeBox", "dowolny", {1, 2, 3}, "PR %1");
    StimuliBox = Choices(this, "StimuliBox", "dowolna", {49, 73, 98}, "%1");
    TempoBox = Choices(this, "TempoBox", "dowolne", {30, 50, 70, 90}, "%1");
    TempoBox->setToolTip("Tempo ma tylko PR 1");
    OperatorEdit = new QLineEdit(this);
    OperatorEdit->setObjectName("OperatorEdit");
    OperatorEdit->setPlaceholderText("dowolny");
    ButtonZestaw = new QPushButton("Zestaw", this);
    ButtonZestaw->setObjectName("ButtonZestaw");
    ButtonZestaw->setDefault(true);

    Table = new QTableWidget(int(AllMeasures.size()), 0, this);
    Table->setObjectName("Table");
    QStringList header{"Miara",         "N",       "brak danych",   "Średnia", "Odch. std.",
                       "Kwartyl dolny", "Mediana", "Kwartyl górny", "Min.",    "Maks."};
    for (int sten = 1; sten <= 10; ++sten)
        header << QString("St. %1").arg(sten);
    header << "Bez oceny";
    Table->setColumnCount(int(header.size()));
    Table->setHorizontalHeaderLabels(header);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->verticalHeader()->hide();
    Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 6);
    Table->horizontalHeader()->setMinimumSectionSize(30);
    Table->horizontalHeader()->setStretchLastSection(true);
    Table->setColumnWidth(0, 170);
    // Columns 1 to 9 hold the figures and 10 to 19 the sten counts; column 20, the runs without a
    // sten, stretches beyond the 42 set here.
    for (int column = 1; column < Table->columnCount(); ++column)
        Table->setColumnWidth(column, column < 10 ? 72 : 42);
    Table->setToolTip("Steny z najnowszej oceny każdego badania; „Bez oceny”: badania bez stenu tej miary");

    FActions = MakeOutputActions(this);
    Shown = FActions.Shown;
    ButtonDrukuj = FActions.Drukuj;
    ButtonCsv = FActions.Csv;
    ButtonExcel = FActions.Excel;
    ButtonZamknij = FActions.Zamknij;

    auto* filters = new QGridLayout;
    const auto add = [&](int row, int column, const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(field);
        filters->addWidget(label, row, column);
        filters->addWidget(field, row, column + 1);
    };
    add(0, 0, "Źródło:", SourceBox);
    filters->addWidget(Period, 0, 2);
    filters->addWidget(From, 0, 3);
    add(0, 4, "do", To);
    add(0, 6, "Stacja:", StationBox);
    add(1, 0, "Program:", ProgrammeBox);
    add(1, 2, "Bodźce:", StimuliBox);
    add(1, 4, "Tempo:", TempoBox);
    add(1, 6, "Operator:", OperatorEdit);
    filters->addWidget(ButtonZestaw, 1, 8);
    filters->setColumnStretch(9, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(Table, 1);
    layout->addLayout(FActions.Row);
    resize(1320, 400);

    const auto guarded = [this](const std::function<void()>& handler) {
        return [handler] { TApplication::Guarded(handler); };
    };
    connect(ButtonZestaw, &QPushButton::clicked, this, guarded([this] { Compute(); }));
    connect(OperatorEdit, &QLineEdit::returnPressed, this, guarded([this] { Compute(); }));
    // Stations come first: a source that answers at once has then refilled the station box before
    // Compute reads the filter from it.
    connect(SourceBox, &QComboBox::activated, this, guarded([this] {
                ReadStations();
                Compute();
            }));
    connect(Period, &QCheckBox::toggled, this, [this] { UpdateButtons(); });
    connect(ProgrammeBox, &QComboBox::currentIndexChanged, this, [this] { UpdateButtons(); });
    connect(ButtonDrukuj, &QPushButton::clicked, this, guarded([this] { DrukujClick(); }));
    connect(ButtonCsv, &QPushButton::clicked, this, guarded([this] { ZapiszClick(false); }));
    connect(ButtonExcel, &QPushButton::clicked, this, guarded([this] { ZapiszClick(true); }));

    FillTable();
    ReadStations();
    Compute();
}

TRunGroupFilter TSummaryWindow::Filter() const
{
    TRunGroupFilter filter;
    if (Period->isChecked()) {
        // Ends given the wrong way round are swapped: from the 20th to the 5th becomes from the
        // 5th to the 20th.
        filter.From = std::min(From->date(), To->date());
        filter.To = std::max(From->date(), To->date());
    }
    if (StationBox->currentIndex() > 0)
        filter.Station = StationBox->currentText();
    // An unset Programme does not equal 1, so with "dowolny" the tempo is left out below, whatever
    // its disabled box still shows.
    filter.Programme = Chosen(ProgrammeBox);
    filter.Stimuli = Chosen(StimuliBox);
    // A tempo is PR 1's alone.
    if (filter.Programme == 1)
        filter.Tempo = Chosen(TempoBox);
    filter.Operator = OperatorEdit->text().trimmed();
    return filter;
}

// Must run after a change of the fields it reads or of FSummary. With "dowolny" the programme's
// data reads as 0, so the tempo box is off; output needs at least one run.
void TSummaryWindow::UpdateButtons()
{
    From->setEnabled(Period->isChecked());
    To->setEnabled(Period->isChecked());
    TempoBox->setEnabled(ProgrammeBox->currentData().toInt() == 1);
    FActions.Enable(FSummary.Runs > 0);
}

void TSummaryWindow::ReadStations()
{
    const std::vector<TRunSource> sources = FServices.Sources();
    const int index = SourceBox->currentIndex();
    if (index < 0 || index >= int(sources.size()))
        return;
    QPointer<TSummaryWindow> window(this);
    sources[std::size_t(index)].Stations([window](const QStringList& stations, const QString& problem) {
        if (!window || !problem.isEmpty())
            return;
        // clear() drops the choice, so it is kept by name. If the new list lacks that station,
        // findText gives -1 and max turns it into entry 0, "wszystkie".
        const QString chosen = window->StationBox->currentText();
        window->StationBox->clear();
        window->StationBox->addItem("wszystkie");
        window->StationBox->addItems(stations);
        window->StationBox->setCurrentIndex(std::max(0, window->StationBox->findText(chosen)));
    });
}

// Starts a reading that Loaded finishes. GroupRuns may answer before it returns, so the request
// number, the text and FAbout are set first; set afterwards, "wczytywanie…" would overwrite the
// result.
void TSummaryWindow::Compute()
{
    const std::vector<TRunSource> sources = FServices.Sources();
    const int index = SourceBox->currentIndex();
    if (index < 0 || index >= int(sources.size()))
        return;
    // Two quick presses make requests 1 and 2. If 1 answers last, Loaded finds that 1 is not 2 and
    // drops it, so an old answer cannot replace a newer one.
    const int request = ++FRequests;
    Shown->setText("wczytywanie…");
    const TRunGroupFilter filter = Filter();
    // Taken together with the filter, so that editing a field later does not change what a
    // printout or workbook says about these runs.
    FAbout = About();
    QPointer<TSummaryWindow> window(this);
    sources[std::size_t(index)].GroupRuns(
        filter, [window, request](const std::vector<TMeasuredRun>& runs, const QString& problem) {
            if (window)
                TApplication::Guarded([&] { window->Loaded(request, runs, problem); });
        });
}

// Only the latest request's answer is shown.
void TSummaryWindow::Loaded(int request, const std::vector<TMeasuredRun>& runs, const QString& problem)
{
    if (request != FRequests)
        return;
    // A failed reading replaces the runs and figures too, with whatever came with the problem, so
    // those of an earlier filter do not stay under the error text.
    FRuns = runs;
    FSummary = SummariseRuns(FRuns);
    FillTable();
    Shown->setText(problem.isEmpty()
                       ? QString("Badań: %1.").arg(QLocale(QLocale::Polish).toString(qint64(FRuns.size())))
                       : QString("Nie można odczytać badań: %1.").arg(problem));
    UpdateButtons();
}

void TSummaryWindow::FillTable()
{
    for (const TMeasure measure : AllMeasures) {
        // The measure's own value is its row, so the values must run from 0 without gaps to stay
        // within the rows made in the constructor.
        const int row = int(measure);
        const QStringList texts = SummaryRowTexts(measure, FSummary.Of(measure));
        for (int column = 0; column < int(texts.size()); ++column) {
            auto* item = new QTableWidgetItem(texts[column]);
            if (column > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Table->setItem(row, column, item);
        }
    }
}

// Period, tempo and operator come from Filter(), not straight from the fields, so a tempo of 70
// left in the disabled box under PR 2 is described as "dowolne".
std::vector<std::pair<QString, QString>> TSummaryWindow::About() const
{
    const TRunGroupFilter filter = Filter();
    const QLocale polish(QLocale::Polish);
    return {{"Źródło", SourceBox->currentText()},
            {"Okres", filter.From.isValid() ? QString("%1 – %2").arg(polish.toString(filter.From, "d.MM.yyyy"),
                                                                     polish.toString(filter.To, "d.MM.yyyy"))
                                            : QString("cały")},
            {"Stacja", StationBox->currentText()},
            {"Program", ProgrammeBox->currentText()},
            {"Bodźce", StimuliBox->currentText()},
            {"Tempo", filter.Tempo ? QString::number(*filter.Tempo) : QString("dowolne")},
            {"Operator", filter.Operator.isEmpty() ? QString("dowolny") : filter.Operator}};
}

void TSummaryWindow::DrukujClick()
{
    std::vector<std::pair<QString, QString>> about = FAbout;
    // Added to the copy only: in FAbout it would pile up with each printing and show up in the
    // workbook as well.
    about.emplace_back("Badań", QString::number(FSummary.Runs));
    const TGroupSummary summary = FSummary;
    FServices.Print(this, "Drukuj zestawienie",
                    [about, summary](QPrinter& printer) { PrintSummaryReport(printer, about, summary); });
}

// The workbook is made from the captions and the runs themselves, the CSV from the summary alone.
// The writer holds its own copies, so a later Compute cannot change what is saved; its int
// argument is not used, as excel settles the format.
void TSummaryWindow::ZapiszClick(bool excel)
{
    const std::vector<TMeasuredRun> runs = FRuns;
    const std::vector<std::pair<QString, QString>> about = FAbout;
    const TGroupSummary summary = FSummary;
    FServices.Save(
        this, excel ? "Zapisz zestawienie jako Excel" : "Zapisz zestawienie jako CSV",
        excel ? "zestawienie.xlsx" : "zestawienie.csv",
        {excel ? "Skoroszyt Excel (*.xlsx)" : "CSV, jeden wiersz na miarę (*.csv)"},
        [excel, runs, about, summary](int) { return excel ? SummaryWorkbook(about, runs) : SummaryCsv(summary); });
}
