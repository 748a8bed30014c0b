#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

#include "ExaminationSource.h"
#include "ForwardStatus.h"
#include "LabSettings.h"
#include "RunScorer.h"
#include "Validity.h"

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
    // The laboratory's thresholds of whether a run can be trusted: read and set on the
    // worker's thread, the answer on the window's (the thresholds, or why not). Once set,
    // the station judges with them at once.
    using TThresholdsAnswer = std::function<void(const std::optional<TValidityThresholds>&, const QString& problem)>;
    void ReadThresholds(TThresholdsAnswer answer);
    void SaveThresholds(const TValidityThresholds& thresholds, TThresholdsAnswer answer);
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
    // The laboratory's thresholds, kept for when it is away; the runs recorded from now on
    // are judged with them while the station forwards to that database.
    void OnThresholds(const QString& target, const TValidityThresholds& thresholds);
    // The database the station forwards to, "host:port/name"; empty for none.
    QString Target() const;
    void JudgeWithThresholdsInForce();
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
