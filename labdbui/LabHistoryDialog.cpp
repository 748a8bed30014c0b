/*
 * Lists the runs of the laboratory database a page at a time and lets the operator show, save or
 * print them. A change of filter or a paging button ends in Read, which posts a task to the
 * worker; the answer comes back to Loaded on the window's thread, which fills the model and works
 * out the place of the page. Read numbers each request and withdraws the one before, so a late
 * answer does not replace a newer one. Actions that need whole runs go through WithRuns, which
 * loads them by key before acting.
 */
#include "LabHistoryDialog.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "Application.h"
#include "FactsFilterBar.h"
#include "HelpSection.h"
#include "LabAddress.h"
#include "LabDatabase.h"
#include "LabDbError.h"
#include "LabHistoryModel.h"
#include "LabWorker.h"
#include "RunActions.h"
#include "RunSelection.h"
#include "RunTable.h"
#include "WindowJournal.h"
#include "WindowProgress.h"

namespace {

constexpr int ColumnWidths[TLabHistoryModel::ColumnCount] = {100, 50, 110, 110, 40, 35, 110, 55, 50, 62, 45, 72, 40, 20, 80, 240};
constexpr int TypingPauseMs = 300;
const QString AllStations = "wszystkie";

QString Unreadable(const QString& problem)
{
    return "Nie można odczytać bazy laboratorium: " + problem;
}

// "1 000 000", as Polish writes it.
QString Number(qint64 value)
{
    return QLocale(QLocale::Polish).toString(value);
}

QLabel* WrappingLabel(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

}  // namespace

TLabHistoryDialog::TLabHistoryDialog(const TLabSettings& settings, TLabWorker& worker, TWindowJournal& journal,
                                     QWidget* parent)
    : QDialog(parent), FSettings(settings), FWorker(worker), FJournal(journal), FModel(new TLabHistoryModel(this)),
      FSorted(new QSortFilterProxyModel(this)), FTyping(new QTimer(this))
{
    setObjectName("LabHistoryDialog");
    setWindowTitle("Historia pracowni");
    SetHelpSection(this, "historia-pracowni");
    resize(1270, 500);

    auto* stationLabel = new QLabel("Stacja:", this);
    StationFilter = new QComboBox(this);
    StationFilter->setObjectName("StationFilter");
    StationFilter->setMinimumContentsLength(16);
    StationFilter->addItem(AllStations, QString());
    stationLabel->setBuddy(StationFilter);
    auto* subjectLabel = new QLabel("Badany:", this);
    SubjectFilter = new QLineEdit(this);
    SubjectFilter->setObjectName("SubjectFilter");
    SubjectFilter->setPlaceholderText("część kodu badanego");
    SubjectFilter->setClearButtonEnabled(true);
    subjectLabel->setBuddy(SubjectFilter);
    FactsFilter = new TFactsFilterBar(this);
    FactsFilter->SetGroups(journal.Groups());
    ButtonOdswiez = new QPushButton("Odśwież", this);
    ButtonOdswiez->setObjectName("ButtonOdswiez");
    Shown = new QLabel(this);
    Shown->setObjectName("Shown");
    ButtonNowsze = new QPushButton("Nowsze", this);
    ButtonNowsze->setObjectName("ButtonNowsze");
    ButtonStarsze = new QPushButton("Starsze", this);
    ButtonStarsze->setObjectName("ButtonStarsze");

    FSorted->setSourceModel(FModel);
    FSorted->setSortRole(Qt::DisplayRole);
    Table = MakeRunTable(this, FSorted, ColumnWidths);
    // The server's order, newest first, until the operator sorts otherwise.
    Table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);

    FActions = MakeRunActions(this);
    ButtonPokaz = FActions.Pokaz;
    ButtonZapisz = FActions.Zapisz;
    ButtonDrukuj = FActions.Drukuj;
    ButtonZapiszExcel = FActions.ZapiszExcel;
    ButtonPrzebieg = FActions.Przebieg;
    ButtonZamknij = FActions.Zamknij;
    ActionKarta = new QAction("Karta badania…", Table);
    ActionKarta->setObjectName("ActionKarta");
    ActionKarta->setToolTip("Karta badania: wszystkie badania tej osoby z tego dnia na wszystkich stacjach, z "
                            "wnioskami");
    Table->addAction(ActionKarta);
    Table->setContextMenuPolicy(Qt::ActionsContextMenu);
    Message = WrappingLabel(this, "Message");
    Message->setStyleSheet("color: darkred");
    Message->hide();
    Status = WrappingLabel(this, "Status");

    auto* top = new QHBoxLayout;
    top->addWidget(stationLabel);
    top->addWidget(StationFilter);
    top->addSpacing(12);
    top->addWidget(subjectLabel);
    top->addWidget(SubjectFilter, 1);
    top->addSpacing(12);
    top->addWidget(FactsFilter, 2);
    top->addWidget(ButtonOdswiez);
    top->addSpacing(12);
    top->addWidget(Shown);
    top->addWidget(ButtonNowsze);
    top->addWidget(ButtonStarsze);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Table, 1);
    layout->addWidget(Message);
    layout->addLayout(FActions.Row);
    layout->addWidget(Status);

    // Makes a slot without arguments of a handler, so that one form serves signals with different
    // arguments and each handler runs inside TApplication::Guarded.
    const auto guarded = [this](void (TLabHistoryDialog::*handler)()) {
        return [this, handler] { TApplication::Guarded([&] { (this->*handler)(); }); };
    };
    FTyping->setSingleShot(true);
    FTyping->setInterval(TypingPauseMs);
    connect(FTyping, &QTimer::timeout, this, guarded(&TLabHistoryDialog::Reload));
    // Each change starts the pause anew, so that a word typed makes one request: letters at 0, 200
    // and 400 ms lead to a single Reload at 700 ms.
    connect(SubjectFilter, &QLineEdit::textChanged, FTyping, qOverload<>(&QTimer::start));
    connect(FactsFilter, &TFactsFilterBar::Changed, FTyping, qOverload<>(&QTimer::start));
    // Emitted only when the operator chooses, not when Loaded refills the list, so an answer does
    // not ask again.
    connect(StationFilter, &QComboBox::activated, this, guarded(&TLabHistoryDialog::Reload));
    connect(ButtonOdswiez, &QPushButton::clicked, this, guarded(&TLabHistoryDialog::Reload));
    connect(ButtonNowsze, &QPushButton::clicked, this, guarded(&TLabHistoryDialog::NowszeClick));
    connect(ButtonStarsze, &QPushButton::clicked, this, guarded(&TLabHistoryDialog::StarszeClick));
    connect(ButtonPokaz, &QPushButton::clicked, this, guarded(&TLabHistoryDialog::PokazClick));
    connect(ButtonZapisz, &QPushButton::clicked, this, guarded(&TLabHistoryDialog::ZapiszClick));
    connect(ButtonDrukuj, &QPushButton::clicked, this, guarded(&TLabHistoryDialog::DrukujClick));
    connect(ButtonZapiszExcel, &QPushButton::clicked, this, guarded(&TLabHistoryDialog::ZapiszExcelClick));
    connect(ActionKarta, &QAction::triggered, this, guarded(&TLabHistoryDialog::KartaClick));
    connect(ButtonPrzebieg, &QPushButton::clicked, this, guarded(&TLabHistoryDialog::PrzebiegClick));
    connect(Table, &QTableView::doubleClicked, this, guarded(&TLabHistoryDialog::PokazClick));
    connect(Table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });
    connect(Table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { UpdateButtons(); });

    UpdateButtons();
    // Comes last, because with an unusable address this reaches Loaded at once, and that uses the
    // table, the labels and the buttons.
    Reload();
}

// The flag is shared with the posted task and so outlives the dialog; the task's answer finds its
// pointer to the dialog null and does nothing.
TLabHistoryDialog::~TLabHistoryDialog()
{
    if (FWithdrawn)
        *FWithdrawn = true;
}

// Only keeps the new settings. Requests already posted go on with the address parsed when they
// were made, so the caller has to follow with Reload to show the new database.
void TLabHistoryDialog::SetSettings(const TLabSettings& settings)
{
    FSettings = settings;
}

void TLabHistoryDialog::ShowStatus(const QString& text)
{
    Status->setText(text);
}

// Takes the filters from the widgets, while the paging buttons use FFilter, so that pages stay
// within one set of runs even when the widgets have changed since.
void TLabHistoryDialog::Reload()
{
    Read({StationFilter->currentData().toString(), SubjectFilter->text().trimmed(), FactsFilter->Filter()},
         {TLabHistoryPage::TFrom::Newest, {}, PageSize});
}

// Row 0 of the model, not of the sorted table, is the newest run of the page, so sorting by
// another column does not move the page's edge. An empty page has no key to go from.
void TLabHistoryDialog::NowszeClick()
{
    if (FModel->rowCount())
        Read(FFilter, {TLabHistoryPage::TFrom::Newer, FModel->Row(0).PageKey(), PageSize});
}

void TLabHistoryDialog::StarszeClick()
{
    if (FModel->rowCount())
        Read(FFilter, {TLabHistoryPage::TFrom::Older, FModel->Row(FModel->rowCount() - 1).PageKey(), PageSize});
}

void TLabHistoryDialog::Read(const TLabHistoryFilter& filter, const TLabHistoryPage& page)
{
    // Otherwise a pause still running would end in a second request that withdraws this one.
    FTyping->stop();
    const int request = ++FRequests;
    if (FWithdrawn)
        *FWithdrawn = true;
    // A new flag for each request: clearing the old one instead would revive a task still waiting.
    FWithdrawn = std::make_shared<std::atomic<bool>>(false);
    Shown->setText("wczytywanie…");
    TLabAddress address;
    try {
        address = TLabAddress::Parse(FSettings.Uri());
    } catch (const TLabDbError& error) {
        // A bad address takes the same way as a failed reading, so the message and the buttons are
        // set in one place. When no address is set, the text says where to enter one.
        Loaded(request, filter, page.From, {}, {},
               FSettings.IsConfigured() ? UnusableAddress(error)
                                        : "adres bazy laboratorium nie jest ustawiony "
                                          "(Wyniki → Baza laboratorium…)");
        return;
    }
    QPointer<TLabHistoryDialog> dialog(this);
    // The task works on copies and touches nothing of the dialog on the worker; the dialog is
    // looked at again only in the returned follow-up, on the window's thread.
    FWorker.Post([=, withdrawn = FWithdrawn](const std::atomic<bool>& cancelled) -> TLabWorker::TFollowUp {
        // Another request took its place while it waited its turn.
        if (*withdrawn)
            return {};
        QStringList stations;
        TLabHistory history;
        QString problem;
        try {
            TLabDatabase database(address);
            database.Open(cancelled);
            database.WithdrawWhen(*withdrawn);
            stations = database.Stations();
            history = database.History(filter, page);
        } catch (const TLabDbError& error) {
            problem = error.Reason();
        }
        return [=] {
            if (dialog)
                TApplication::Guarded(
                    [&] { dialog->Loaded(request, filter, page.From, stations, history, problem); });
        };
    });
}

void TLabHistoryDialog::Loaded(int request, const TLabHistoryFilter& filter, TLabHistoryPage::TFrom from,
                               const QStringList& stations, const TLabHistory& history, const QString& problem)
{
    // With requests 4 and 5 made, FRequests is 5 and the answer to 4 is dropped here.
    if (request != FRequests)
        return;
    // The rows of the last good answer stay in the table, with FFirst and FFilter unchanged. The
    // message has to be shown before UpdateButtons, which turns paging off while it is there.
    if (!problem.isEmpty()) {
        Shown->setText(QString());
        Message->setText(Unreadable(problem) + ".");
        Message->show();
        UpdateButtons();
        return;
    }
    Message->hide();

    const QString chosen = StationFilter->currentData().toString();
    {
        const QSignalBlocker quiet(StationFilter);
        StationFilter->clear();
        StationFilter->addItem(AllStations, QString());
        for (const QString& station : stations)
            StationFilter->addItem(station, station);
        // findData gives -1 for a station no longer listed, which max turns into 0, the entry for
        // all stations.
        StationFilter->setCurrentIndex(std::max(0, StationFilter->findData(chosen)));
    }

    // The keys are copied before SetHistory, because the reset of the model drops the selection
    // and the rows get new places.
    const QList<TLabRunKey> previous = [this] {
        QList<TLabRunKey> keys;
        for (const TLabRunKey& key : SelectedRuns())
            keys << key;
        return keys;
    }();
    // Runs recorded since the first page was read move the places of later pages; a page
    // with nothing newer before it is the first again.
    const qint64 shownBefore = FModel->rowCount();
    FFilter = filter;
    // history.Further tells of more runs beyond the page in the direction read; on the other side
    // lies the page just left. With 500 rows shown from place 0, Older moves FFirst to 500 and the
    // label starts at 501. Newer from place 1000 with 500 rows and more beyond gives 500; with
    // none beyond it gives 0.
    switch (from) {
    case TLabHistoryPage::TFrom::Newest:
        FFirst = 0;
        FHasNewer = false;
        FHasOlder = history.Further;
        break;
    case TLabHistoryPage::TFrom::Older:
        FFirst += shownBefore;
        FHasNewer = true;
        FHasOlder = history.Further;
        break;
    case TLabHistoryPage::TFrom::Newer:
        // Places can have shifted since the pages were counted, so the difference may fall below
        // 0: from place 300, a page of 500 would give -200.
        FFirst = history.Further ? std::max<qint64>(0, FFirst - qint64(history.Rows.size())) : 0;
        FHasNewer = history.Further;
        FHasOlder = true;
        break;
    }
    FModel->SetHistory(history);
    ShowPlace(history);
    // Rows that were selected before and are on this page too are selected again; the table is
    // walked in its sorted order, so the last one found becomes the current row.
    for (int row = 0; row < FSorted->rowCount(); ++row) {
        const QModelIndex index = FSorted->index(row, 0);
        if (!previous.contains(FModel->Row(FSorted->mapToSource(index).row()).Key()))
            continue;
        Table->selectionModel()->setCurrentIndex(index,
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    if (!Table->selectionModel()->hasSelection() && FSorted->rowCount())
        Table->selectionModel()->setCurrentIndex(FSorted->index(0, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    UpdateButtons();
}

// "1–500 z 1 000 000"; "… z ponad 10 000" where counting stopped.
void TLabHistoryDialog::ShowPlace(const TLabHistory& history)
{
    if (history.Rows.empty()) {
        Shown->setText(FFirst == 0 ? "brak badań" : "brak dalszych badań");
        return;
    }
    const QString matching = (history.MatchingCapped ? "ponad " : "") + Number(history.Matching);
    Shown->setText(QString("%1–%2 z %3")
                       .arg(Number(FFirst + 1), Number(FFirst + qint64(history.Rows.size())), matching));
}

void TLabHistoryDialog::UpdateButtons()
{
    EnableRunActions(FActions, !SelectedRuns().empty());
    ActionKarta->setEnabled(CurrentRow(Table, FSorted) >= 0);
    // isHidden tells whether the message itself was hidden; isVisible would also be false while
    // the whole dialog is not yet shown, as during the constructor.
    const bool shown = Message->isHidden() && FModel->rowCount() > 0;
    ButtonNowsze->setEnabled(shown && FHasNewer);
    ButtonStarsze->setEnabled(shown && FHasOlder);
}

std::vector<TLabRunKey> TLabHistoryDialog::SelectedRuns() const
{
    // ChosenRows gives rows of FModel, already mapped back from the sorted table, in the order in
    // which the table shows them.
    std::vector<TLabRunKey> keys;
    for (const int row : ChosenRows(Table, FSorted))
        keys.push_back(FModel->Row(row).Key());
    return keys;
}

// act runs later, on the window's thread, and only with at least one run, so callers may use
// runs.front(). This load has no withdrawal flag: paging or reloading meanwhile does not stop it,
// but its result is dropped once the dialog is destroyed.
void TLabHistoryDialog::WithRuns(const std::vector<TLabRunKey>& keys,
                                 std::function<void(std::vector<TJournalRun>)> act)
{
    if (keys.empty())
        return;
    TLabAddress address;
    try {
        address = TLabAddress::Parse(FSettings.Uri());
    } catch (const TLabDbError& error) {
        Tell("Zły adres bazy laboratorium: " + error.Reason());
        return;
    }
    QPointer<TLabHistoryDialog> dialog(this);
    FWorker.Post([=](const std::atomic<bool>& cancelled) -> TLabWorker::TFollowUp {
        std::vector<TJournalRun> runs;
        QString problem;
        try {
            TLabDatabase database(address);
            database.Open(cancelled);
            runs = database.Load(keys);
        } catch (const TLabDbError& error) {
            problem = error.Reason();
        }
        return [=] {
            // The handlers' lambdas use their own pointer to the dialog without a check and rely
            // on this one.
            if (!dialog)
                return;
            TApplication::Guarded([&] {
                if (!problem.isEmpty())
                    dialog->Tell(Unreadable(problem));
                else if (runs.empty())
                    dialog->Tell("Tych badań nie ma już w bazie laboratorium");
                else
                    act(runs);
            });
        };
    });
}

// Does not wait for the operator, as the window's own messages do not.
void TLabHistoryDialog::Tell(const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::Warning, "Velmora", text + ".", QMessageBox::Ok, this);
    box->setObjectName("LabHistoryMessage");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// Shows one run even when several are selected: the current one, or the first selected when no row
// is current. ShowRun returning false is reported as a damaged reception with no results, and the
// key is kept to name the run.
void TLabHistoryDialog::PokazClick()
{
    const std::vector<TLabRunKey> keys = SelectedRuns();
    if (keys.empty())
        return;
    const int current = CurrentRow(Table, FSorted);
    const TLabRunKey key = current < 0 ? keys.front() : FModel->Row(current).Key();
    QPointer<TLabHistoryDialog> dialog(this);
    WithRuns({key}, [dialog, key](std::vector<TJournalRun> runs) {
        if (!dialog->FJournal.ShowRun(runs.front()))
            dialog->Tell(QString("Badanie nr %1 stacji %2 to odbiór uszkodzony: nie ma wyników do pokazania")
                             .arg(key.Run)
                             .arg(key.Station));
    });
}

void TLabHistoryDialog::ZapiszClick()
{
    QPointer<TLabHistoryDialog> dialog(this);
    WithRuns(SelectedRuns(), [dialog](std::vector<TJournalRun> runs) { dialog->FJournal.SaveRunsAs(runs, dialog); });
}

// Prints one run, the first selected in the order shown; the current row does not matter here. The
// check for none comes first because front() of an empty list is undefined.
void TLabHistoryDialog::DrukujClick()
{
    const std::vector<TLabRunKey> keys = SelectedRuns();
    if (keys.empty())
        return;
    QPointer<TLabHistoryDialog> dialog(this);
    WithRuns({keys.front()}, [dialog](std::vector<TJournalRun> runs) { dialog->FJournal.Print(runs.front(), dialog); });
}

void TLabHistoryDialog::ZapiszExcelClick()
{
    QPointer<TLabHistoryDialog> dialog(this);
    WithRuns(SelectedRuns(),
             [dialog](std::vector<TJournalRun> runs) { dialog->FJournal.SaveRunsAsExcel(runs, dialog); });
}

// The laboratory's runs of the subject: every station's.
void TLabHistoryDialog::PrzebiegClick()
{
    // Goes by the current row, not the selection, and loads nothing here, as the subject's code is
    // already in the row.
    const int row = CurrentRow(Table, FSorted);
    if (row >= 0)
        FJournal.Progress->ShowProgress(FModel->Row(row).Run.Subject, FJournal.Progress->WidestSource());
}

// The examination at every station: what the sheet needs of the run is in its row.
void TLabHistoryDialog::KartaClick()
{
    const int row = CurrentRow(Table, FSorted);
    if (row < 0)
        return;
    TJournalRun run;
    run.Station = FModel->Row(row).Key().Station;
    run.Run = FModel->Row(row).Key().Run;
    run.Subject = FModel->Row(row).Run.Subject;
    run.RecordedAt = FModel->Row(row).Run.RecordedAt;
    FJournal.ShowExamination(run, true);
}
