/*
 * Ties the main window to the laboratory database: its menu actions and dialogs, the forwarding
 * from the journal, the station's reporter and the validity thresholds in force. FSettings is the
 * state they share; the tasks posted here take a copy of its address instead of reading it on the
 * worker. Each task opens its own connection and returns a follow-up that gives the answer back on
 * the window's thread. Apply passes changed settings on to the parts that exist and starts those
 * that became needed.
 */
#include "WindowLabDb.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

#include "Application.h"
#include "BoardWindow.h"
#include "LabAddress.h"
#include "LabAssessment.h"
#include "LabDatabase.h"
#include "LabDbError.h"
#include "LabDatabaseDialog.h"
#include "LabExaminationSource.h"
#include "LabForwarder.h"
#include "LabHistoryDialog.h"
#include "LabKnownFacts.h"
#include "LabRunSource.h"
#include "LabThresholds.h"
#include "LabWorker.h"
#include "Session.h"
#include "StationReporter.h"
#include "ValiditySettings.h"
#include "WindowJournal.h"
#include "WindowProgress.h"

TWindowLabDb::TWindowLabDb(QWidget* window, TSession& session, TWindowJournal* journal)
    : QObject(window), FWindow(window), FJournal(journal), FSession(session), FSettings(TLabSettings::Load())
{
    ActionHistoriaPracowni = new QAction("Historia pracowni…", this);
    ActionHistoriaPracowni->setObjectName("ActionHistoriaPracowni");
    ActionHistoriaPracowni->setShortcut(QKeySequence("Ctrl+Shift+H"));
    ActionPracownia = new QAction("Pracownia…", this);
    ActionPracownia->setObjectName("ActionPracownia");
    // Each right after "Historia…": the history of the laboratory first.
    FJournal->AddAfterHistory(ActionPracownia);
    FJournal->AddAfterHistory(ActionHistoriaPracowni);
    ActionBazaLaboratorium = new QAction("Baza laboratorium…", this);
    ActionBazaLaboratorium->setObjectName("ActionBazaLaboratorium");
    FJournal->AddSection(ActionBazaLaboratorium);
    connect(ActionHistoriaPracowni, &QAction::triggered, this,
            [this] { TApplication::Guarded([this] { HistoriaPracowniClick(); }); });
    connect(ActionPracownia, &QAction::triggered, this, [this] { TApplication::Guarded([this] { PracowniaClick(); }); });
    connect(ActionBazaLaboratorium, &QAction::triggered, this,
            [this] { TApplication::Guarded([this] { BazaLaboratoriumClick(); }); });
    // Queued, so that the journal has recorded the run by then, whatever the order of
    // the session's receivers.
    connect(
        &session, &TSession::Received, this,
        [this] {
            if (FForwarder)
                FForwarder->Nudge();
        },
        Qt::QueuedConnection);
    // A corrected code or a note goes to the laboratory as the run went.
    connect(&FJournal->Recorder(), &TJournalRecorder::Amended, this, [this] {
        if (FForwarder)
            FForwarder->Nudge();
    });

    // The laboratory's runs for a subject's progress and the summaries, while it is set.
    FJournal->Progress->AddSource([this]() -> std::optional<TRunSource> {
        // Asked anew at each call, so a change made by Apply takes effect without adding the
        // source again.
        if (!FSettings.IsConfigured())
            return std::nullopt;
        return LabRunSource([this] { return FSettings; }, [this]() -> TLabWorker& { return Worker(); });
    });

    // A subject's facts as the laboratory last has them, from any station.
    FJournal->SetLabRecall([this](const QString& code, TWindowJournal::TFactsAnswer answer) {
        // answer is not called here, nor after a failed reading, so the caller must not count on
        // one.
        if (!FSettings.IsConfigured())
            return;
        // The address is copied now because Apply may replace FSettings on the window's thread
        // while the task waits or runs.
        Worker().Post([uri = FSettings.Uri(), code, answer](const std::atomic<bool>& cancelled) -> TLabWorker::TFollowUp {
            try {
                TLabDatabase database(TLabAddress::Parse(uri));
                database.Open(cancelled);
                const std::optional<TLastFacts> last = LabLastFactsOf(database, code);
                return [answer, last] { answer(last); };
            } catch (const TLabDbError&) {
                // A laboratory away is told by the forwarding's status; the journal's
                // recollection stands.
                return {};
            }
        });
    });

    JudgeWithThresholdsInForce();
    // A station without a laboratory database runs no thread for one.
    if (FSettings.IsConfigured()) {
        StartForwarder();
        StartReporter();
    }
    ShowStatus();
}

void TWindowLabDb::StartReporter()
{
    FReporter = std::make_unique<TStationReporter>(FSession, FSettings);
}

void TWindowLabDb::StartForwarder()
{
    FStatus.Configured = true;
    FStatus.Waiting = -1;
    FForwarder = std::make_unique<TLabForwarder>(
        FJournal->Journal().Path(), FSettings, this, [this](const TForwardStatus& status) { OnStatus(status); },
        TForwardTiming{},
        [this](const QString& target, const TValidityThresholds& thresholds) { OnThresholds(target, thresholds); });
}

// Made at first use, so a station that asks nothing of the database has no worker. To be called on
// the window's thread, where this object, the worker's parent, lives.
TLabWorker& TWindowLabDb::Worker()
{
    if (!FWorker)
        FWorker = std::make_unique<TLabWorker>(this);
    return *FWorker;
}

// The order matters: dialogs first, then both interrupts before either the forwarder or the worker
// is destroyed, so that the second is already stopping while the first is waited for. Either may
// be null if it was never needed.
TWindowLabDb::~TWindowLabDb()
{
    // The dialogs work through the worker; they go before it.
    delete FLabHistory;
    delete FDatabaseDialog;
    delete FBoard;
    // Both stop waiting for the server at once; what was not sent stays in the journal.
    if (FForwarder)
        FForwarder->Interrupt();
    if (FWorker)
        FWorker->Interrupt();
    // Meanwhile the laboratory learns that the station closed.
    FReporter.reset();
    FForwarder.reset();
    FWorker.reset();
}

// answer gets either the counts and an empty text, or no counts and the reason. The address is
// parsed inside the try, so a bad one is reported the same way as a failed reading.
void TWindowLabDb::GroupCounts(const TGroupQuery& query, TAnswer answer)
{
    Worker().Post([uri = FSettings.Uri(), query, answer](const std::atomic<bool>& cancelled) -> TLabWorker::TFollowUp {
        try {
            TLabDatabase database(TLabAddress::Parse(uri));
            database.Open(cancelled);
            const TGroupCounts counts = TLabAssessment(database).GroupCounts(query);
            return [answer, counts] { answer(counts, QString()); };
        } catch (const TLabDbError& error) {
            return [answer, reason = error.Reason()] { answer(std::nullopt, reason); };
        }
    });
}

void TWindowLabDb::StratumSizes(const TStrataQuery& query, TSizesAnswer answer)
{
    Worker().Post([uri = FSettings.Uri(), query, answer](const std::atomic<bool>& cancelled) -> TLabWorker::TFollowUp {
        try {
            TLabDatabase database(TLabAddress::Parse(uri));
            database.Open(cancelled);
            const std::vector<TStratumSize> sizes = TLabAssessment(database).StratumSizes(query);
            return [answer, sizes] { answer(sizes, QString()); };
        } catch (const TLabDbError& error) {
            return [answer, reason = error.Reason()] { answer(std::nullopt, reason); };
        }
    });
}

void TWindowLabDb::Kept()
{
    if (FForwarder)
        FForwarder->Nudge();
}

std::optional<TExaminationSource> TWindowLabDb::ExaminationSource()
{
    if (!FSettings.IsConfigured())
        return std::nullopt;
    return LabExaminationSource([this] { return FSettings; }, [this]() -> TLabWorker& { return Worker(); });
}

TLabHistoryDialog* TWindowLabDb::LabHistory() const
{
    return FLabHistory;
}

TLabDatabaseDialog* TWindowLabDb::DatabaseDialog() const
{
    return FDatabaseDialog;
}

TBoardWindow* TWindowLabDb::Board() const
{
    return FBoard;
}

void TWindowLabDb::OnStatus(const TForwardStatus& status)
{
    FStatus = status;
    ShowStatus();
}

// Gives an empty text both when no address is set and when the one set cannot be parsed, so
// callers get no exception for a bad address.
QString TWindowLabDb::Target() const
{
    if (!FSettings.IsConfigured())
        return {};
    try {
        return TLabAddress::Parse(FSettings.Uri()).Target();
    } catch (const TLabDbError&) {
        return {};
    }
}

// Reads the stored settings each time, so new thresholds have to be saved before this is called,
// as OnThresholds does.
void TWindowLabDb::JudgeWithThresholdsInForce()
{
    FSession.SetThresholds(TValiditySettings::Load().InForce(Target()));
}

// Writes only when the target or the values differ, so repeated reports of the same thresholds do
// not touch the stored settings. The session is set again in either case.
void TWindowLabDb::OnThresholds(const QString& target, const TValidityThresholds& thresholds)
{
    TValiditySettings settings = TValiditySettings::Load();
    if (settings.LaboratoryTarget != target || settings.Laboratory != thresholds) {
        settings.LaboratoryTarget = target;
        settings.Laboratory = thresholds;
        settings.SaveLaboratory();
    }
    JudgeWithThresholdsInForce();
}

void TWindowLabDb::ReadThresholds(TThresholdsAnswer answer)
{
    Worker().Post([uri = FSettings.Uri(), answer](const std::atomic<bool>& cancelled) -> TLabWorker::TFollowUp {
        try {
            TLabDatabase database(TLabAddress::Parse(uri));
            database.Open(cancelled);
            const TValidityThresholds thresholds = ReadLabThresholds(database);
            return [answer, thresholds] { answer(thresholds, QString()); };
        } catch (const TLabDbError& error) {
            return [answer, reason = error.Reason()] { answer(std::nullopt, reason); };
        }
    });
}

void TWindowLabDb::SaveThresholds(const TValidityThresholds& thresholds, TThresholdsAnswer answer)
{
    const TStationIdentity identity = FSession.Identity();
    // Both names go into one arg call, so a %2 within the operator's name is left as it is.
    // Operator AK at station S1 gives AK (stacja S1).
    const QString changedBy = QString("%1 (stacja %2)").arg(identity.Operator, identity.Station);
    Worker().Post([this, uri = FSettings.Uri(), thresholds, changedBy,
                   answer](const std::atomic<bool>& cancelled) -> TLabWorker::TFollowUp {
        try {
            const TLabAddress address = TLabAddress::Parse(uri);
            TLabDatabase database(address);
            database.Open(cancelled);
            SaveLabThresholds(database, thresholds, changedBy);
            // The target comes from the address written to, not from FSettings, which may have
            // changed meanwhile, so the thresholds are stored under the database that holds them.
            // That is done before answer is called.
            return [this, answer, thresholds, target = address.Target()] {
                OnThresholds(target, thresholds);
                answer(thresholds, QString());
            };
        } catch (const TLabDbError& error) {
            return [answer, reason = error.Reason()] { answer(std::nullopt, reason); };
        }
    });
}

// Also called when a dialog has just been made, so that it shows the current status at once. The
// window's line is left empty while no forwarding is configured.
void TWindowLabDb::ShowStatus()
{
    const QString text = FStatus.Text();
    ActionPracownia->setEnabled(FSettings.IsConfigured());
    FJournal->SetStatusLine(FStatus.Configured ? text : QString());
    if (FLabHistory)
        FLabHistory->ShowStatus(text);
    if (FDatabaseDialog)
        FDatabaseDialog->ShowStatus(text);
}

// FSettings goes first: Target, and through it the choice of thresholds, reads it. An existing
// forwarder is reconfigured even when the new settings hold no address, whereas the reporter is
// dropped then and made again once there is one.
void TWindowLabDb::Apply(const TLabSettings& settings)
{
    FSettings = settings;
    // The runs recorded from now on carry the station's new name.
    TStationIdentity identity = FSession.Identity();
    identity.Station = FSettings.Station;
    FSession.SetIdentity(identity);
    JudgeWithThresholdsInForce();
    if (FForwarder)
        FForwarder->Reconfigure(FSettings);
    else if (FSettings.IsConfigured())
        StartForwarder();
    if (!FSettings.IsConfigured())
        FReporter.reset();
    else if (FReporter)
        FReporter->Reconfigure(FSettings);
    else
        StartReporter();
    ShowStatus();
    if (FLabHistory) {
        FLabHistory->SetSettings(FSettings);
        FLabHistory->Reload();
    }
}

// The dialog is kept when closed, so its filters are there at the next opening. A new one reads by
// itself in its constructor; only an old one needs Reload.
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

void TWindowLabDb::PracowniaClick()
{
    // A board follows one database: another address makes a new one.
    if (FBoard && FBoard->Uri() != FSettings.Uri())
        delete FBoard;
    // FBoard is tested again after the delete above, and at a later click after the window has
    // closed and deleted itself, so it has to be a pointer that becomes null by itself.
    if (!FBoard) {
        FBoard = new TBoardWindow(FSettings.Uri(), DefaultSilence, {}, FWindow);
        FBoard->setAttribute(Qt::WA_DeleteOnClose);
    }
    FBoard->show();
    FBoard->raise();
    FBoard->activateWindow();
}

// The dialog takes the settings as they are when it is made and is deleted on close, so the next
// opening starts from what Apply last stored. Settings edited but not accepted do not reach Apply.
void TWindowLabDb::BazaLaboratoriumClick()
{
    if (!FDatabaseDialog) {
        FDatabaseDialog = new TLabDatabaseDialog(FSettings, Worker(), FWindow);
        FDatabaseDialog->setAttribute(Qt::WA_DeleteOnClose);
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
