#pragma once

#include <QDialog>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "JournalRun.h"
#include "LabHistory.h"
#include "LabRunKey.h"
#include "LabSettings.h"
#include "RunActions.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class QTimer;
class TFactsFilterBar;
class TLabHistoryModel;
class TLabWorker;
class TWindowJournal;

// "Historia pracowni…": the runs of every station in the laboratory database, newest
// first, filtered by station, subject code and the subject's age, sex and group on the
// server, a page at a time ("Nowsze",
// "Starsze"); "Pokaż", "Zapisz wyniki jako…", "Zapisz jako Excel…", "Drukuj…" and
// "Przebieg badanego…" work on them as the local history does on local runs, and the
// runs' context menu opens the sheet of a run's examination at every station ("Karta
// badania…"). All reading is done by the worker; the window goes on meanwhile.
class TLabHistoryDialog : public QDialog {
public:
    static constexpr int PageSize = 500;

    TLabHistoryDialog(const TLabSettings& settings, TLabWorker& worker, TWindowJournal& journal, QWidget* parent);
    // The answer awaited is withdrawn: its statement is cancelled on the server.
    ~TLabHistoryDialog() override;

    // Asks the database again with the filters shown, from the newest run.
    void Reload();
    void ShowStatus(const QString& text);
    void SetSettings(const TLabSettings& settings);

    // The selected runs in the order shown; the current one when none is selected.
    std::vector<TLabRunKey> SelectedRuns() const;

    QComboBox* StationFilter;
    QLineEdit* SubjectFilter;
    TFactsFilterBar* FactsFilter;
    QPushButton* ButtonOdswiez;
    QLabel* Shown;
    QPushButton* ButtonNowsze;
    QPushButton* ButtonStarsze;
    QTableView* Table;
    QPushButton* ButtonPokaz;
    QPushButton* ButtonZapisz;
    QPushButton* ButtonDrukuj;
    QPushButton* ButtonZapiszExcel;
    QPushButton* ButtonPrzebieg;
    QPushButton* ButtonZamknij;
    // The runs' context menu: "Karta badania…" of the current run.
    QAction* ActionKarta;
    QLabel* Message;
    QLabel* Status;

private:
    void UpdateButtons();
    void Read(const TLabHistoryFilter& filter, const TLabHistoryPage& page);
    void Loaded(int request, const TLabHistoryFilter& filter, TLabHistoryPage::TFrom from, const QStringList& stations,
                const TLabHistory& history, const QString& problem);
    void ShowPlace(const TLabHistory& history);
    void NowszeClick();
    void StarszeClick();
    // Loads the runs on the worker, then acts on them here.
    void WithRuns(const std::vector<TLabRunKey>& keys, std::function<void(std::vector<TJournalRun>)> act);
    void Tell(const QString& text);

    void PokazClick();
    void ZapiszClick();
    void DrukujClick();
    void ZapiszExcelClick();
    void PrzebiegClick();
    void KartaClick();

    TLabSettings FSettings;
    TLabWorker& FWorker;
    TWindowJournal& FJournal;
    TRunActions FActions;
    TLabHistoryModel* FModel;
    QSortFilterProxyModel* FSorted;
    QTimer* FTyping;
    // Only the latest request's answer is shown; the one before is withdrawn when a new
    // one is made, and the server stops working on it.
    int FRequests = 0;
    std::shared_ptr<std::atomic<bool>> FWithdrawn;
    // The filter the pages shown were read with, and the place of the first run shown
    // among all that match, from 0.
    TLabHistoryFilter FFilter;
    qint64 FFirst = 0;
    bool FHasNewer = false;
    bool FHasOlder = false;
};
