#pragma once

#include <QObject>
#include <QPointer>
#include <optional>
#include <span>
#include <vector>

#include "Journal.h"
#include "JournalRun.h"
#include "ResultsCsv.h"

class QAction;
class QMenu;
class QPrinter;
class TForm1;
class THistoryDialog;
class TSubjectField;

// The results journal in the main window: the field "Badany:" on the control page, the
// menu "Wyniki" beside " Port COM", and the recording of every reception the window
// reports, before its presentation. A run the journal could not record stays with the
// window (and in every "Zapisz wyniki jako…" of the window) and is tried again with the
// next run and at the end.
class TWindowJournal : public QObject {
public:
    explicit TWindowJournal(TForm1* window, const QString& journalPath = TJournal::DefaultPath());
    ~TWindowJournal() override;

    TJournal& Journal() { return FJournal; }
    // The result the window shows: the last received or brought back, if any.
    const std::optional<TJournalRun>& ShownRun() const { return FShownRun; }
    // Receptions of this session the journal has not recorded yet, oldest first.
    const std::vector<TJournalRun>& Unrecorded() const { return FUnrecorded; }
    // The history window, once it has been opened.
    THistoryDialog* History() const;

    // Brings a run back into the window as if it had just arrived: the table, the labels
    // and the summary of its programme, without the attention and without touching the
    // link or the waiting state. Nothing happens (false) for a damaged reception or while
    // a run is awaited.
    bool ShowAgain(const TJournalRun& run);

    // The history's commands: load the runs and act, telling the operator why not.
    void ShowRecorded(qint64 run);
    void SaveRecordedAs(const std::vector<qint64>& runs);
    void PrintRecorded(qint64 run);

    // The menu's work without its dialogs. Throw std::runtime_error with a message for
    // the operator.
    void SaveResults(const QString& path, std::span<const TJournalRun> runs, TCsvLayout layout) const;
    // Draws the chart on WYKRES's own bitmap first, from the table and the labels.
    void SaveChart(const QString& path, int scale);
    // The table of the window as tab-separated text, header included.
    QString TableText() const;
    // The shown result with every unrecorded one, in the order they came.
    std::vector<TJournalRun> WindowRuns() const;
    // "Zapisz wyniki jako…" and "Drukuj…" with their dialogs, for runs from anywhere.
    void SaveRunsAs(const std::vector<TJournalRun>& runs);
    void Print(const TJournalRun& run);

    QMenu* MenuWyniki;
    QAction* ActionHistoria;
    QAction* ActionZapiszWyniki;
    QAction* ActionZapiszWykres;
    QAction* ActionDrukuj;
    QAction* ActionKopiujTabele;
    QAction* ActionOtworzFolder;
    TSubjectField* Subject;

private:
    void OnFrame(const QByteArray& frame, const TTestResults& results);
    void OnDamaged(const QByteArray& bytes);
    TJournalRun Stamped(TJournalRun run) const;
    void Keep(TJournalRun run);
    void RecordUnrecorded();
    void UpdateActions();
    void Tell(const QString& text);

    void HistoriaClick();
    void ZapiszWynikiClick();
    void ZapiszWykresClick();
    void DrukujClick();
    void KopiujTabeleClick();
    void OtworzFolderClick();

    QString AskFile(const QString& caption, const QString& name, const QStringList& filters, int* chosen);

    TForm1* FWindow;
    TJournal FJournal;
    std::optional<TJournalRun> FShownRun;
    std::vector<TJournalRun> FUnrecorded;
    QPointer<THistoryDialog> FHistory;
};
