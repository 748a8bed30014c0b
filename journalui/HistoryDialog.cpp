/*
 * Lists the journal's runs in a table and passes what the operator does with them to
 * TWindowJournal. Rows go from the journal into FModel, then through FFiltered, which hides and
 * sorts them, to Table; the filter fields act on FFiltered, so FModel keeps the full list. The
 * handlers find their way back to FModel's rows through CurrentRow and ChosenRows. The two
 * corrections open a dialog, pass its answers to the journal and call Reload, and UpdateButtons
 * follows changes in filter, selection and contents.
 */
#include "HistoryDialog.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "Application.h"
#include "CorrectionDialog.h"
#include "FactsCorrectionDialog.h"
#include "FactsFilterBar.h"
#include "HelpSection.h"
#include "HistoryFilterModel.h"
#include "HistoryModel.h"
#include "RunActions.h"
#include "RunSelection.h"
#include "RunTable.h"
#include "WindowJournal.h"
#include "WindowProgress.h"

namespace {

// In pixels and in the order of the model's columns: the 20 belongs to the "!" mark and the
// closing 240 to the remarks. A new column needs its width at the same place, as a missing one at
// the end would silently be 0.
constexpr int ColumnWidths[THistoryModel::ColumnCount] = {50, 110, 110, 40, 35, 110, 55, 50, 62, 45, 72, 40, 20, 80, 240};

}  // namespace

// FFiltered is built from FModel, which works because the class declares FModel first; members are
// initialised in the order of declaration, not in the order written here.
THistoryDialog::THistoryDialog(TWindowJournal& journal, QWidget* parent)
    : QDialog(parent), FJournal(journal), FModel(new THistoryModel(this)),
      FFiltered(new THistoryFilterModel(FModel, this))
{
    setObjectName("HistoryDialog");
    setWindowTitle(QString("Historia wyników – stacja %1").arg(journal.Station()));
    SetHelpSection(this, "historia");
    resize(1170, 480);

    auto* filterLabel = new QLabel("Badany:", this);
    Filter = new QLineEdit(this);
    Filter->setObjectName("Filter");
    Filter->setPlaceholderText("część kodu badanego");
    Filter->setClearButtonEnabled(true);
    filterLabel->setBuddy(Filter);
    Shown = new QLabel(this);
    Shown->setObjectName("Shown");

    FactsFilter = new TFactsFilterBar(this);
    FactsFilter->SetGroups(journal.Groups());
    // Sorting goes by the values shown. Run numbers reach the filter model as numbers, so 9 comes
    // before 10, and dates are written year first, so their text sorts by time.
    FFiltered->setSortRole(Qt::DisplayRole);

    Table = MakeRunTable(this, FFiltered, ColumnWidths);
    Table->sortByColumn(THistoryModel::Number, Qt::DescendingOrder);

    // The public button pointers below are the same objects as those in FActions. The struct is
    // kept so that EnableRunActions can switch them together.
    FActions = MakeRunActions(this);
    ButtonPokaz = FActions.Pokaz;
    ButtonZapisz = FActions.Zapisz;
    ButtonDrukuj = FActions.Drukuj;
    ButtonZapiszExcel = FActions.ZapiszExcel;
    ButtonPrzebieg = FActions.Przebieg;
    ButtonZamknij = FActions.Zamknij;
    ButtonPopraw = new QPushButton("Popraw kod badanego…", this);
    ButtonPopraw->setObjectName("ButtonPopraw");
    ButtonPopraw->setToolTip("Zmienia kod badanego zaznaczonych badań; poprzedni kod i powód zostają zapisane");
    ButtonUwaga = new QPushButton("Uwaga…", this);
    ButtonUwaga->setObjectName("ButtonUwaga");
    ButtonUwaga->setToolTip("Dołącza uwagę do wybranego badania");
    ButtonPoprawDane = new QPushButton("Popraw dane badanego…", this);
    ButtonPoprawDane->setObjectName("ButtonPoprawDane");
    ButtonPoprawDane->setToolTip("Zmienia wiek, płeć lub grupę zaznaczonych badań; poprzednie dane i powód zostają "
                                 "zapisane");
    // The positions count from the start of the row that MakeRunActions built. Inserting in rising
    // order keeps the three side by side; a button added there ahead of them calls for new numbers
    // here.
    FActions.Row->insertWidget(5, ButtonPopraw);
    FActions.Row->insertWidget(6, ButtonPoprawDane);
    FActions.Row->insertWidget(7, ButtonUwaga);
    ActionKarta = new QAction("Karta badania…", Table);
    ActionKarta->setObjectName("ActionKarta");
    ActionKarta->setToolTip("Karta badania: wszystkie badania tej osoby z tego dnia na tej stacji, z wnioskami");
    Table->addAction(ActionKarta);
    // With this policy the table shows its own actions as the context menu, so adding ActionKarta
    // to Table is enough.
    Table->setContextMenuPolicy(Qt::ActionsContextMenu);
    Status = new QLabel(this);
    Status->setObjectName("Status");
    Status->setWordWrap(true);

    auto* top = new QHBoxLayout;
    top->addWidget(filterLabel);
    top->addWidget(Filter, 1);
    top->addSpacing(12);
    top->addWidget(FactsFilter, 2);
    top->addSpacing(12);
    top->addWidget(Shown);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Table, 1);
    layout->addLayout(FActions.Row);
    layout->addWidget(Status);

    // Makes a slot out of a member function: the pointer is stored in the returned lambda, and the
    // call goes through TApplication::Guarded on a click. Connect new handlers through it as well,
    // so that they run the same way as the others.
    const auto guarded = [this](void (THistoryDialog::*handler)()) {
        return [this, handler] { TApplication::Guarded([&] { (this->*handler)(); }); };
    };
    // The text is trimmed so that a stray space at the end of a pasted code does not hide the
    // runs. UpdateButtons must follow, because filtering can take away the current row and changes
    // the count shown.
    connect(Filter, &QLineEdit::textChanged, this, [this](const QString& text) {
        FFiltered->SetSubject(text.trimmed());
        UpdateButtons();
    });
    connect(FactsFilter, &TFactsFilterBar::Changed, this, [this] {
        FFiltered->SetFacts(FactsFilter->Filter());
        UpdateButtons();
    });
    connect(ButtonPokaz, &QPushButton::clicked, this, guarded(&THistoryDialog::PokazClick));
    connect(ButtonZapisz, &QPushButton::clicked, this, guarded(&THistoryDialog::ZapiszClick));
    connect(ButtonDrukuj, &QPushButton::clicked, this, guarded(&THistoryDialog::DrukujClick));
    connect(ButtonZapiszExcel, &QPushButton::clicked, this, guarded(&THistoryDialog::ZapiszExcelClick));
    connect(ButtonPrzebieg, &QPushButton::clicked, this, guarded(&THistoryDialog::PrzebiegClick));
    connect(ButtonPopraw, &QPushButton::clicked, this, guarded(&THistoryDialog::PoprawClick));
    connect(ButtonPoprawDane, &QPushButton::clicked, this, guarded(&THistoryDialog::PoprawDaneClick));
    connect(ButtonUwaga, &QPushButton::clicked, this, guarded(&THistoryDialog::UwagaClick));
    connect(ActionKarta, &QAction::triggered, this, [this] {
        TApplication::Guarded([this] {
            if (const qint64 run = CurrentRun())
                FJournal.ShowRecordedExamination(run);
        });
    });
    connect(Table, &QTableView::doubleClicked, this, guarded(&THistoryDialog::PokazClick));
    // The current row and the selection can change separately, for instance when a row is added to
    // the selection or taken out of it, so both signals are watched.
    connect(Table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(Table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });

    // Comes last because it uses the table, the filter bar, the buttons and the count label, which
    // must exist by then.
    Reload();
}

void THistoryDialog::Reload()
{
    // Remembered as a run number, since a new set of rows resets the model and the table loses its
    // current row and selection.
    const qint64 current = CurrentRun();
    FModel->SetRows(FJournal.Journal().History());
    // Keeps the group typed in the filter and sends no Changed, so the filter in force stays the
    // same.
    FactsFilter->SetGroups(FJournal.Groups());
    // Goes back to the run that was current. If there was none, or it is gone or hidden by the
    // filter, the first row shown becomes current; with no rows shown, nothing is selected and
    // UpdateButtons turns the actions off.
    if ((!current || !SelectRun(current)) && FFiltered->rowCount())
        Table->selectionModel()->setCurrentIndex(FFiltered->index(0, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    UpdateButtons();
}

void THistoryDialog::UpdateButtons()
{
    // With 40 runs and 3 passing the filter the label reads "badań: 3 z 40"; with none hidden it
    // is just "badań: 40".
    Shown->setText(FFiltered->rowCount() == FModel->rowCount()
                       ? QString("badań: %1").arg(FModel->rowCount())
                       : QString("badań: %1 z %2").arg(FFiltered->rowCount()).arg(FModel->rowCount()));
    EnableRunActions(FActions, CurrentRun() != 0);
    // The corrections work on the selection, yet the current run decides here, because
    // SelectedRuns falls back on it when no row is selected.
    ButtonPopraw->setEnabled(CurrentRun() != 0);
    ButtonPoprawDane->setEnabled(CurrentRun() != 0);
    ButtonUwaga->setEnabled(CurrentRun() != 0);
    ActionKarta->setEnabled(CurrentRun() != 0);
}

std::vector<qint64> THistoryDialog::SelectedRuns() const
{
    std::vector<qint64> runs;
    // ChosenRows gives rows of FModel, not of the sorted and filtered table, so they can be looked
    // up in FModel directly.
    for (const int row : ChosenRows(Table, FFiltered))
        runs.push_back(FModel->Row(row).Run);
    return runs;
}

qint64 THistoryDialog::CurrentRun() const
{
    const int row = CurrentRow(Table, FFiltered);
    // 0 stands for no run, and callers test it as false, so the journal's run numbers have to be
    // other than 0.
    return row < 0 ? 0 : FModel->Row(row).Run;
}

bool THistoryDialog::SelectRun(qint64 run)
{
    for (int row = 0; row < FFiltered->rowCount(); ++row) {
        const QModelIndex index = FFiltered->index(row, 0);
        // Rows of the filter model and of FModel differ once something is sorted or hidden: the
        // top row of the table may be row 39 of the model. mapToSource translates before the run
        // number is compared.
        if (FModel->Row(FFiltered->mapToSource(index).row()).Run != run)
            continue;
        // Sets the current index and the selection together, so that CurrentRun and SelectedRuns
        // agree afterwards. What was selected before is dropped.
        Table->selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Table->scrollTo(index);
        return true;
    }
    return false;
}

void THistoryDialog::PokazClick()
{
    if (const qint64 run = CurrentRun())
        FJournal.ShowRecorded(run);
}

void THistoryDialog::ZapiszClick()
{
    FJournal.SaveRecordedAs(SelectedRuns(), this);
}

void THistoryDialog::DrukujClick()
{
    if (const qint64 run = CurrentRun())
        FJournal.PrintRecorded(run, this);
}

void THistoryDialog::ZapiszExcelClick()
{
    FJournal.SaveRecordedAsExcel(SelectedRuns(), this);
}

void THistoryDialog::PrzebiegClick()
{
    const int row = CurrentRow(Table, FFiltered);
    // Progress is asked for by subject code rather than by run, so the row itself is needed here
    // and CurrentRun would not do.
    if (row >= 0)
        FJournal.Progress->ShowProgress(FModel->Row(row).Subject, 0);
}

void THistoryDialog::PoprawClick()
{
    const std::vector<qint64> runs = SelectedRuns();
    if (runs.empty())
        return;
    QStringList numbers;
    QString code;
    for (const int row : ChosenRows(Table, FFiltered)) {
        numbers << QString::number(FModel->Row(row).Run);
        // Overwritten on each pass, so with several runs the dialog starts with the code of the
        // last one. The text above the field then names the run numbers alone, as the codes may
        // differ.
        code = FModel->Row(row).Subject;
    }
    const QString what = runs.size() == 1 ? QString("Badanie nr %1, kod „%2”.").arg(numbers.front(), code)
                                          : QString("Badania nr %1.").arg(numbers.join(", "));
    TCorrectionDialog dialog(what, code, this);
    // The runs were collected as numbers before the dialog opened, so the correction goes to those
    // it names even if the table is reloaded or sorted meanwhile.
    if (dialog.exec() != QDialog::Accepted)
        return;
    FJournal.CorrectSubject(runs, dialog.Code(), dialog.Reason());
    // The corrected runs may no longer match the filter: with "K-00" typed, a run changed to
    // "M-001" leaves the list, and Reload then makes the first row current.
    Reload();
}

void THistoryDialog::PoprawDaneClick()
{
    const std::vector<qint64> runs = SelectedRuns();
    if (runs.empty())
        return;
    QStringList numbers;
    std::vector<TSubjectFacts> facts;
    QString code;
    for (const int row : ChosenRows(Table, FFiltered)) {
        numbers << QString::number(FModel->Row(row).Run);
        // One entry for each chosen run, duplicates included; the dialog compares them to find
        // what the runs share. It reads them in its constructor and keeps a copy of the shared
        // values, not the span.
        facts.push_back(FModel->Row(row).Facts);
        code = FModel->Row(row).Subject;
    }
    const QString what = runs.size() == 1 ? QString("Badanie nr %1, kod „%2”.").arg(numbers.front(), code)
                                          : QString("Badania nr %1.").arg(numbers.join(", "));
    TFactsCorrectionDialog dialog(what, facts, FJournal.Groups(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Facts carries all three values, also those left alone. Fields says which of them to apply,
    // and without it a fact left at "różne" would look like one to be cleared.
    FJournal.CorrectFacts(runs, dialog.Facts(), dialog.Fields(), dialog.Reason());
    Reload();
}

void THistoryDialog::UwagaClick()
{
    const int row = CurrentRow(Table, FFiltered);
    if (row < 0)
        return;
    // Works on the current run alone, even with several selected, and hands over the note it has
    // now along with its number.
    FJournal.AskNote(FModel->Row(row).Run, FModel->Row(row).Note, this);
}
