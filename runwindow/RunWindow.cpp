/*
 * Shows one recorded run in a window of its own: identity, remarks, figures, times, chart,
 * validity and assessment, with buttons beneath. The window works on its own copy of the run,
 * FRun, which it hands to the commands supplied by the caller for saving, printing, notes and
 * scoring. A new note or scoring is written to FRun before the display is refreshed, so later
 * commands and copies work from what is shown. The chart is drawn once, during construction.
 */
#include "RunWindow.h"

#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <string>
#include <vector>

#include "Application.h"
#include "ChartDrawing.h"
#include "HelpSection.h"
#include "ImageBox.h"
#include "ResultsGrid.h"
#include "RunAssessment.h"
#include "RunFigures.h"
#include "RunIdentity.h"
#include "RunValidityGroup.h"
#include "ShownTable.h"

namespace {

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QKeySequence& keys = {})
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // An empty key sequence leaves the button without a shortcut.
    button->setShortcut(keys);
    return button;
}

}  // namespace

TRunWindow::TRunWindow(const TJournalRun& run, const TRunCommands& commands, QWidget* parent)
    : QWidget(parent, Qt::Window), FRun(run), FCommands(commands)
{
    setObjectName("RunWindow");
    // Closing deletes the window with all its children, so it must be made with new, and a plain
    // pointer to it is invalid after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    const QString identity = RunIdentity(run);
    setWindowTitle(identity);
    SetHelpSection(this, "okno-badania");

    Header = new QLabel(identity, this);
    Header->setObjectName("Header");
    QFont bold = Header->font();
    bold.setBold(true);
    Header->setFont(bold);
    Header->setTextInteractionFlags(Qt::TextSelectableByMouse);

    Remarks = new QLabel(this);
    Remarks->setObjectName("Remarks");
    Remarks->setWordWrap(true);
    Remarks->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ShowRemarks();

    Figures = new TRunFigures(run, this);
    Figures->setFixedWidth(297);
    Table = new TResultsGrid(this);
    Table->setObjectName("Table");
    Table->setFixedWidth(185);
    Table->ShowTimes(run.StimulusTexts());

    auto* chartGroup = new QGroupBox("Wykres", this);
    Chart = new TImage(chartGroup);
    Chart->setObjectName("Chart");
    // TImage does not scale, so this size decides how much of the drawing can be seen.
    Chart->setFixedSize(ChartWidth, ChartHeight);
    ChartProblem = new QLabel(chartGroup);
    ChartProblem->setObjectName("ChartProblem");
    ChartProblem->setWordWrap(true);
    ChartProblem->hide();
    auto* chartLayout = new QVBoxLayout(chartGroup);
    chartLayout->addWidget(Chart);
    chartLayout->addWidget(ChartProblem);
    // Needs both Chart and ChartProblem, since a failure hides the one and shows the other.
    DrawChart();

    Wiarygodnosc = new TRunValidityGroup(this);
    Wiarygodnosc->Show(run.Validity);

    Ocena = new TRunAssessment(this);
    Ocena->Show(run.Scoring);
    // The command is tested before it is called, so a caller that leaves it unset simply gets the
    // buttons disabled.
    const bool ownRun = FCommands.MayAttachNote && FCommands.MayAttachNote(run);
    Ocena->ButtonOcen->setEnabled(FCommands.Reassess && ownRun);
    // Reads the state just set, so the tooltip must follow setEnabled: it explains the action when
    // enabled and the refusal when not.
    Ocena->ButtonOcen->setToolTip(Ocena->ButtonOcen->isEnabled()
                                      ? QString("Ocenia badanie według innej normy albo norm pracowni; "
                                                "poprzednie oceny zostają zapisane")
                                      : QString("Badanie ocenia stacja, która je zapisała"));

    ButtonZapisz = Button(this, "ButtonZapisz", "Zapisz wyniki jako…", QKeySequence("Ctrl+S"));
    ButtonZapiszExcel = Button(this, "ButtonZapiszExcel", "Zapisz jako Excel…");
    ButtonDrukuj = Button(this, "ButtonDrukuj", "Drukuj…", QKeySequence("Ctrl+P"));
    // Plain Ctrl+C stays free for copying text selected in the labels.
    ButtonKopiuj = Button(this, "ButtonKopiuj", "Kopiuj tabelę", QKeySequence("Ctrl+Shift+C"));
    ButtonUwaga = Button(this, "ButtonUwaga", "Uwaga…");
    ButtonPrzebieg = Button(this, "ButtonPrzebieg", "Przebieg badanego…");
    ButtonPrzebieg->setToolTip("Pokazuje wszystkie badania osoby o tym kodzie: wykres miary w czasie i tabelę");
    ButtonKarta = Button(this, "ButtonKarta", "Karta badania…");
    ButtonKarta->setToolTip("Karta badania: wszystkie badania tej osoby z tego dnia na jednej stronie, z wnioskami");
    ButtonZamknij = Button(this, "ButtonZamknij", "Zamknij");
    ButtonUwaga->setEnabled(FCommands.MayAttachNote && FCommands.MayAttachNote(run));
    ButtonUwaga->setToolTip(ButtonUwaga->isEnabled() ? QString("Dołącza uwagę do badania")
                                                     : QString("Uwagę dołącza stacja, która zapisała badanie"));

    auto* left = new QVBoxLayout;
    left->addWidget(Figures);
    // The table takes the spare height on the left, while the figures keep theirs.
    left->addWidget(Table, 1);
    auto* middle = new QHBoxLayout;
    middle->addLayout(left);
    middle->addWidget(chartGroup, 0, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonZapisz);
    buttons->addWidget(ButtonZapiszExcel);
    buttons->addWidget(ButtonDrukuj);
    buttons->addWidget(ButtonKopiuj);
    buttons->addWidget(ButtonUwaga);
    buttons->addWidget(ButtonPrzebieg);
    buttons->addWidget(ButtonKarta);
    buttons->addStretch(1);
    buttons->addWidget(ButtonZamknij);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Header);
    layout->addWidget(Remarks);
    layout->addLayout(middle, 1);
    layout->addWidget(Wiarygodnosc);
    layout->addWidget(Ocena);
    layout->addLayout(buttons);

    // Wraps a handler so that it runs inside TApplication::Guarded. The returned function holds
    // its own copy of the handler, because the clicks come long after this constructor and its
    // locals are gone.
    const auto guarded = [this](const std::function<void()>& handler) {
        return [handler] { TApplication::Guarded(handler); };
    };
    connect(ButtonZapisz, &QPushButton::clicked, this, guarded([this] { FCommands.Save(FRun, this); }));
    connect(ButtonZapiszExcel, &QPushButton::clicked, this, guarded([this] { FCommands.SaveExcel(FRun, this); }));
    connect(ButtonDrukuj, &QPushButton::clicked, this, guarded([this] { FCommands.Print(FRun, this); }));
    connect(ButtonPrzebieg, &QPushButton::clicked, this, guarded([this] { FCommands.ShowProgress(FRun); }));
    connect(ButtonKarta, &QPushButton::clicked, this, guarded([this] { FCommands.ShowExamination(FRun); }));
    connect(ButtonKopiuj, &QPushButton::clicked, this,
            guarded([this] { QGuiApplication::clipboard()->setText(TableText()); }));
    connect(ButtonUwaga, &QPushButton::clicked, this, guarded([this] {
                // No value leaves the note and the remarks as they are. A value replaces the note,
                // and an empty one makes the remark disappear, since ShowRemarks skips an empty
                // note.
                if (const std::optional<QString> note = FCommands.AttachNote(FRun, this)) {
                    FRun.Note = *note;
                    ShowRemarks();
                }
            }));
    // Takes no result from the command; a new scoring gets into the window through ShowScoring.
    connect(Ocena->ButtonOcen, &QPushButton::clicked, this, guarded([this] { FCommands.Reassess(FRun, this); }));
    connect(ButtonZamknij, &QPushButton::clicked, this, &QWidget::close);
}

void TRunWindow::ShowScoring(const TRunScoring& scoring)
{
    // Stored as well as shown, so the commands pass on the new scoring and ShowScoringProblem will
    // not cover it.
    FRun.Scoring = scoring;
    Ocena->Show(scoring);
}

void TRunWindow::ShowScoringProblem(const QString& problem)
{
    // A problem is shown only while there is no scoring; otherwise the existing one stays in view
    // and the problem text is dropped.
    if (!FRun.Scoring)
        Ocena->Show(std::nullopt, problem);
}

void TRunWindow::ShowRemarks()
{
    QStringList remarks;
    // Both remarks may apply; they then share one text, separated by two spaces. With neither, the
    // label is hidden and takes no room.
    if (FRun.SubjectCorrected)
        remarks << QString("Kod badanego poprawiony; zapisany jako %1.")
                       .arg(FRun.OriginalSubject.isEmpty() ? QString("(bez kodu)") : FRun.OriginalSubject);
    if (!FRun.Note.isEmpty())
        remarks << "Uwaga: " + FRun.Note;
    Remarks->setText(remarks.join("  "));
    Remarks->setVisible(!remarks.isEmpty());
}

QString TRunWindow::TableText() const
{
    // Built from FRun at the moment of the click, with the identity as the first line, so the
    // pasted table still tells which run it belongs to.
    return RunIdentity(FRun) + "\n" + TShownTable::OfRun(FRun).TabSeparated();
}

// The same drawing, from the same texts, as the main window's WYKRES.
void TRunWindow::DrawChart()
{
    const TShownTable table = TShownTable::OfRun(FRun);
    std::vector<std::string> times;
    for (const QString& time : table.Times)
        times.push_back(time.toStdString());
    // The leading colons select the free function rather than this method of the same name. It
    // draws straight into the widget's picture. A standard exception is caught here because this
    // runs in the constructor, where letting it out would prevent the window from opening; instead
    // the message takes the chart's place and the rest of the run stays readable.
    try {
        ::DrawChart(Chart->Picture(), times, table.Mean.toStdString(), table.Longest.toStdString());
    } catch (const std::exception& error) {
        Chart->hide();
        ChartProblem->setText(QString("Wykresu nie można narysować: %1.").arg(QString::fromUtf8(error.what())));
        ChartProblem->show();
    }
}
