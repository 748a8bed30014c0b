#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

#include "ForwardStatus.h"
#include "LabSettings.h"
#include "RunScorer.h"

class QAction;
class QWidget;
class TSession;
class TLabDatabaseDialog;
class TLabForwarder;
class TLabHistoryDialog;
class TLabWorker;
class TWindowJournal;

// The laboratory database in the main window: "Historia pracowni…" and "Baza
// laboratorium…" in the menu "Wyniki", the forwarder of the window's journal, told of
// every run the window records, and its status in the history windows and the
// settings dialog, never in a message box. The laboratory's own norms come from here
// when the station forwards.
class TWindowLabDb : public QObject, public TLaboratoryGroup {
public:
    TWindowLabDb(QWidget* window, TSession& session, TWindowJournal* journal);
    ~TWindowLabDb() override;

    const TLabSettings& Settings() const { return FSettings; }
    const TForwardStatus& Status() const { return FStatus; }
    // The dialogs, once opened and while they are.
    TLabHistoryDialog* LabHistory() const;
    TLabDatabaseDialog* DatabaseDialog() const;

    bool IsConfigured() const override { return FSettings.IsConfigured(); }
    void GroupCounts(const TGroupQuery& query, TAnswer answer) override;
    void Kept() override;

    QAction* ActionHistoriaPracowni;
    QAction* ActionBazaLaboratorium;

private:
    void StartForwarder();
    // Made at the first need.
    TLabWorker& Worker();
    void OnStatus(const TForwardStatus& status);
    void ShowStatus();
    void Apply(const TLabSettings& settings);

    void HistoriaPracowniClick();
    void BazaLaboratoriumClick();

    QWidget* FWindow;
    TWindowJournal* FJournal;
    TSession& FSession;
    TLabSettings FSettings;
    TForwardStatus FStatus;
    QPointer<TLabHistoryDialog> FLabHistory;
    QPointer<TLabDatabaseDialog> FDatabaseDialog;
    // Declared last: their threads end first, before what they report to.
    std::unique_ptr<TLabWorker> FWorker;
    std::unique_ptr<TLabForwarder> FForwarder;
};
