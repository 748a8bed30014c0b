/*
 * Ties the laboratory database to a window and its journal: two menu actions open the dialogs, and
 * a forwarder is nudged when frames arrive. A status the forwarder reports goes through OnStatus
 * into FStatus, and ShowStatus spreads it over whichever dialogs exist. Saving in the database
 * dialog leads to Apply, which hands the new settings to the forwarder and to the laboratory
 * history. The worker both dialogs share is made when the first of them opens, and the destructor
 * takes everything down in a fixed order.
 */
#include "WindowLabDb.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

#include "Application.h"
#include "HistoryDialog.h"
#include "LabDatabaseDialog.h"
#include "LabForwarder.h"
#include "LabHistoryDialog.h"
#include "LabWorker.h"
#include "UnitForm.h"
#include "WindowJournal.h"

TWindowLabDb::TWindowLabDb(TForm1* window, TWindowJournal* journal)
    : QObject(window), FWindow(window), FJournal(journal), FSettings(TLabSettings::Load())
{
    QMenu* menu = FJournal->MenuWyniki;
    ActionHistoriaPracowni = new QAction("Historia pracowni…", this);
    ActionHistoriaPracowni->setObjectName("ActionHistoriaPracowni");
    ActionHistoriaPracowni->setShortcut(QKeySequence("Ctrl+Shift+H"));
    // Right after the local history.
    const QList<QAction*> actions = menu->actions();
    // With the local history at index 2, the new action goes before index 3. When it is the last
    // one, value() gives null and insertAction appends; when it is not in the menu, indexOf gives
    // -1 and the new action goes first.
    const qsizetype local = actions.indexOf(FJournal->ActionHistoria);
    menu->insertAction(actions.value(local + 1), ActionHistoriaPracowni);
    menu->addSeparator();
    ActionBazaLaboratorium = new QAction("Baza laboratorium…", this);
    ActionBazaLaboratorium->setObjectName("ActionBazaLaboratorium");
    menu->addAction(ActionBazaLaboratorium);
    connect(ActionHistoriaPracowni, &QAction::triggered, this,
            [this] { TApplication::Guarded([this] { HistoriaPracowniClick(); }); });
    connect(ActionBazaLaboratorium, &QAction::triggered, this,
            [this] { TApplication::Guarded([this] { BazaLaboratoriumClick(); }); });
    // The journal opens its history first; its status line then gets the forwarding's.
    connect(FJournal->ActionHistoria, &QAction::triggered, this, [this] { ShowStatus(); });

    // Queued, so that the journal has recorded the run by then, whatever the order of
    // the window's receivers.
    const auto nudge = [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Looked at when the queued call runs, as the forwarder may be started only later,
                // by Apply.
                if (FForwarder)
                    FForwarder->Nudge();
            },
            Qt::QueuedConnection);
    };
    connect(FWindow, &TForm1::FrameReceived, this, nudge);
    connect(FWindow, &TForm1::DamagedReceived, this, nudge);

    // A station without a laboratory database runs no thread for one.
    if (FSettings.IsConfigured())
        StartForwarder();
    ShowStatus();
}

void TWindowLabDb::StartForwarder()
{
    // Set before the forwarder exists, so that a status it reports early is not overwritten.
    FStatus.Configured = true;
    FStatus.Waiting = -1;
    FForwarder = std::make_unique<TLabForwarder>(FJournal->Journal().Path(), FSettings, this,
                                                 [this](const TForwardStatus& status) { OnStatus(status); });
}

TLabWorker& TWindowLabDb::Worker()
{
    if (!FWorker)
        FWorker = std::make_unique<TLabWorker>(this);
    return *FWorker;
}

TWindowLabDb::~TWindowLabDb()
{
    // The dialogs work through the worker; they go before it.
    delete FLabHistory;
    delete FDatabaseDialog;
    // Its callback runs OnStatus on this object, so it ends while the members are still there.
    FForwarder.reset();
    FWorker.reset();
}

TLabHistoryDialog* TWindowLabDb::LabHistory() const
{
    return FLabHistory;
}

TLabDatabaseDialog* TWindowLabDb::DatabaseDialog() const
{
    return FDatabaseDialog;
}

void TWindowLabDb::OnStatus(const TForwardStatus& status)
{
    FStatus = status;
    ShowStatus();
}

void TWindowLabDb::ShowStatus()
{
    const QString text = FStatus.Text();
    if (THistoryDialog* history = FJournal->History())
        history->Status->setText(FStatus.Configured ? text : QString());
    if (FLabHistory)
        FLabHistory->ShowStatus(text);
    if (FDatabaseDialog)
        FDatabaseDialog->ShowStatus(text);
}

void TWindowLabDb::Apply(const TLabSettings& settings)
{
    FSettings = settings;
    // A running forwarder gets the settings even when they no longer name a database; it is not
    // ended here.
    if (FForwarder)
        FForwarder->Reconfigure(FSettings);
    else if (FSettings.IsConfigured())
        StartForwarder();
    if (FLabHistory) {
        FLabHistory->SetSettings(FSettings);
        FLabHistory->Reload();
    }
}

void TWindowLabDb::HistoriaPracowniClick()
{
    if (!FLabHistory) {
        FLabHistory = new TLabHistoryDialog(FSettings, Worker(), *FJournal, FWindow);
        ShowStatus();
    } else {
        FLabHistory->Reload();
    }
    FLabHistory->show();
    FLabHistory->raise();
    FLabHistory->activateWindow();
}

void TWindowLabDb::BazaLaboratoriumClick()
{
    if (!FDatabaseDialog) {
        FDatabaseDialog = new TLabDatabaseDialog(FSettings, Worker(), FWindow);
        FDatabaseDialog->setAttribute(Qt::WA_DeleteOnClose);
        // The dialog puts the saved settings in place before it accepts, and Qt defers the
        // deletion on close, so Settings() can still be read here.
        connect(FDatabaseDialog, &QDialog::accepted, this, [this] {
            if (FDatabaseDialog)
                Apply(FDatabaseDialog->Settings());
        });
        ShowStatus();
    }
    FDatabaseDialog->open();
    FDatabaseDialog->raise();
    FDatabaseDialog->activateWindow();
}
