#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

#include "ExaminationSource.h"
#include "ForwardStatus.h"
#include "LabSettings.h"
#include "RunScorer.h"

class QAction;
class QWidget;
class TBoardWindow;
class TSession;
class TLabDatabaseDialog;
class TLabForwarder;
class TLabHistoryDialog;
class TLabWorker;
class TStationReporter;
class TWindowJournal;

// The laboratory database in the main window: "Historia pracowni…", "Pracownia…" and
// "Baza laboratorium…" in the menu "Wyniki", the forwarder of the window's journal, told
// of every run the window records, and its status in the history windows and the
// settings dialog, never in a message box; the station's state, told to the laboratory
// for its board; and the laboratory's own norms, when the station forwards.
class TWindowLabDb : public QObject, public TLaboratoryGroup {
public:
    TWindowLabDb(QWidget* window, TSession& session, TWindowJournal* journal);
    ~TWindowLabDb() override;

    const TLabSettings& Settings() const { return FSettings; }
    const TForwardStatus& Status() const { return FStatus; }
    // The dialogs, once opened and while they are.
    TLabHistoryDialog* LabHistory() const;
    TLabDatabaseDialog* DatabaseDialog() const;
    TBoardWindow* Board() const;
    // What tells the laboratory this station's state; null without a database set.
    TStationReporter* Reporter() const { return FReporter.get(); }

    // The laboratory's examinations, at every station, while its address is set.
    std::optional<TExaminationSource> ExaminationSource();

    bool IsConfigured() const override { return FSettings.IsConfigured(); }
    void GroupCounts(const TGroupQuery& query, TAnswer answer) override;
    void StratumSizes(const TStrataQuery& query, TSizesAnswer answer) override;
    void Kept() override;

    QAction* ActionHistoriaPracowni;
    QAction* ActionPracownia;
    QAction* ActionBazaLaboratorium;

private:
    void StartForwarder();
    // Both start and stop with the address.
    void StartReporter();
    // Made at the first need.
    TLabWorker& Worker();
    void OnStatus(const TForwardStatus& status);
    void ShowStatus();
    void Apply(const TLabSettings& settings);

    void HistoriaPracowniClick();
    void PracowniaClick();
    void BazaLaboratoriumClick();

    QWidget* FWindow;
    TWindowJournal* FJournal;
    TSession& FSession;
    TLabSettings FSettings;
    TForwardStatus FStatus;
    QPointer<TLabHistoryDialog> FLabHistory;
    QPointer<TLabDatabaseDialog> FDatabaseDialog;
    QPointer<TBoardWindow> FBoard;
    // Declared last: their threads end first, before what they report to.
    std::unique_ptr<TLabWorker> FWorker;
    std::unique_ptr<TLabForwarder> FForwarder;
    std::unique_ptr<TStationReporter> FReporter;
};
