#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "Journal.h"
#include "JournalRecorder.h"
#include "KnownFacts.h"
#include "JournalRun.h"
#include "ResultsCsv.h"
#include "RunWindows.h"

class QAction;
class QImage;
class QMainWindow;
class QMenu;
class QPrinter;
class THistoryDialog;
class TSession;
class TSubjectFactsFields;
class TSubjectField;
class QTimer;
class TWindowProgress;

// The results journal in the main window: the field "Badany:" on the control page, the
// menu "Wyniki" in the window's menu bar, the history, and the messages of the recorder,
// which records every reception of the session before its presentation. A run the
// journal could not record stays with the recorder (and in every "Zapisz wyniki jako…"
// of the window) and is tried again with the next run and at the end.
class TWindowJournal : public QObject {
public:
    // The chart of the table shown, as the window draws it on its chart page; it throws
    // what the drawing throws.
    using TChartDrawer = std::function<const QImage&()>;

    // page: where the field "Badany:" goes; it is enabled as followEnabled is.
    TWindowJournal(QMainWindow* window, TSession& session, QWidget* page, QWidget* followEnabled,
                   TChartDrawer drawChart, const QString& journalPath = TJournal::DefaultPath());

    TJournal& Journal() { return FRecorder.Journal(); }
    const TJournalRecorder& Recorder() const { return FRecorder; }
    // The name this station records its runs under.
    QString Station() const;
    // The history window, once it has been opened.
    THistoryDialog* History() const;
    // The line at the foot of the history for news beside the journal (the forwarding to
    // the laboratory database); empty hides nothing, it just says nothing.
    void SetStatusLine(const QString& text);

    // Places for others' commands in the menu "Wyniki": right after "Historia…", and in a
    // section of their own at its end.
    void AddAfterHistory(QAction* item);
    void AddSection(QAction* item);

    // Opens a past run in a run window of its own, beside the main window, which goes on
    // showing only what its apparatus sent in this session; raises the run's window when
    // it is open. Nothing opens (nullptr) for a damaged reception.
    TRunWindow* ShowRun(const TJournalRun& run);
    // A run of this station's was scored, or a scoring asked for failed: the run shown
    // and the run's window, when open, follow.
    void RunScored(const TJournalRun& run);
    void RunNotScored(const TJournalRun& run, const QString& problem);
    // What "Oceń ponownie…" of a run window does: the assessment's, once it is there.
    void SetReassess(std::function<void(const TJournalRun&, QWidget*)> reassess);
    // What "Karta badania…" of the history's runs and of a run window does: the
    // examination's, once it is there. laboratory: the run window's sheet, of every
    // station while the laboratory database is set, as its "Przebieg badanego…" is;
    // the history's is this station's.
    void SetShowExamination(std::function<void(const TJournalRun&, bool laboratory)> show);
    // The sheet of the examination of a run of this journal, at this station.
    void ShowRecordedExamination(qint64 run);
    // The sheet of the examination a run belongs to, as SetShowExamination's laboratory.
    void ShowExamination(const TJournalRun& run, bool laboratory);

    // How the laboratory is asked for a subject's last facts, beside the journal: answer,
    // on this thread, with what it knows (nothing when it knows nothing or cannot be
    // asked); never before the asking returns.
    using TFactsAnswer = std::function<void(const std::optional<TLastFacts>&)>;
    using TFactsRecall = std::function<void(const QString& code, TFactsAnswer answer)>;
    void SetLabRecall(TFactsRecall recall);
    // The groups the control page offers, which the histories' filters offer too.
    QStringList Groups() const;

    // Asked before the window closes: true when it may. With receptions the journal has
    // not recorded the operator chooses to try the journal again (the window stays open
    // if it still refuses them) or to close, and then they are written into fallback
    // files, which the operator is shown; nothing is lost either way.
    bool MayClose();

    // The history's commands: load the runs and act, telling the operator why not.
    void ShowRecorded(qint64 run);
    // over: the window that asks; its dialogs open over it, not behind it.
    void SaveRecordedAs(const std::vector<qint64>& runs, QWidget* over);
    void SaveRecordedAsExcel(const std::vector<qint64>& runs, QWidget* over);
    void PrintRecorded(qint64 run, QWidget* over);
    void CorrectSubject(std::span<const qint64> runs, const QString& code, const QString& reason);
    void CorrectFacts(std::span<const qint64> runs, const TSubjectFacts& facts,
                      std::span<const TCorrection::TField> fields, const QString& reason);
    void AttachNote(qint64 run, const QString& note);
    // "Uwaga…": asks for the run's note (note: the one it has) and attaches it; the note
    // attached, nothing when the operator gave it up.
    std::optional<QString> AskNote(qint64 run, const QString& note, QWidget* over);
    // The operator of this station from now on, kept for the next start. Throws
    // std::runtime_error with a message for the operator.
    void SetOperator(const QString& name);

    // The menu's work without its dialogs. Throw std::runtime_error with a message for
    // the operator.
    void SaveResults(const QString& path, std::span<const TJournalRun> runs, TCsvLayout layout) const;
    // Draws the chart on WYKRES's own bitmap first, from the table shown.
    void SaveChart(const QString& path, int scale);
    // "Zapisz wyniki jako…" and "Drukuj…" with their dialogs, for runs from anywhere.
    void SaveRunsAs(const std::vector<TJournalRun>& runs, QWidget* over);
    void Print(const TJournalRun& run, QWidget* over);
    // "Zapisz jako Excel…": one run's workbook with its stimuli, or a row per run; the
    // scores of their newest scorings.
    void SaveRunsAsExcel(const std::vector<TJournalRun>& runs, QWidget* over);
    // Every export's way: asks for a file in the folder saved to last and writes what
    // content makes for the filter chosen (its place in filters), a new file private to
    // its owner, a replaced one keeping its permissions. Throws std::runtime_error with a
    // message for the operator.
    void SaveExport(QWidget* over, const QString& caption, const QString& name, const QStringList& filters,
                    const std::function<QByteArray(int chosen)>& content);
    // Prints through the print dialog; a PDF file made is private to its owner.
    void PrintWith(QWidget* over, const QString& caption, const std::function<void(QPrinter&)>& print);

    QMenu* MenuWyniki;
    QAction* ActionHistoria;
    QAction* ActionZapiszWyniki;
    QAction* ActionZapiszExcel;
    QAction* ActionZapiszWykres;
    QAction* ActionDrukuj;
    QAction* ActionKopiujTabele;
    QAction* ActionOtworzFolder;
    QAction* ActionOperator;
    TSubjectField* Subject;
    // "Wiek:", "Płeć:" and "Grupa:" beside it, and the recollection of the subject's facts.
    TSubjectFactsFields* SubjectFacts;
    // "Przebieg badanego" and "Zestawienie…".
    TWindowProgress* Progress;

private:
    // The recorded run of that number (none when the journal has no such run); nullopt,
    // the operator told why, when the journal cannot be read.
    std::optional<std::vector<TJournalRun>> LoadRecorded(qint64 number);
    void UpdateActions();
    // A code that differs from a known one only in case is told at once: it is almost
    // always the same subject, and would be grouped apart in the laboratory's analysis.
    void WarnOfCaseTwin();
    // The facts the journal, and the laboratory when it is set, last recorded of the
    // code typed are offered beside the fields, once the typing pauses.
    void RecallFacts();
    void ReadGroups();
    void Tell(const QString& text);
    bool SaveToFilesBeforeClosing();

    void HistoriaClick();
    void ZapiszWynikiClick();
    void ZapiszExcelClick();
    void ZapiszWykresClick();
    void DrukujClick();
    void KopiujTabeleClick();
    void OtworzFolderClick();
    void OperatorClick();

    QString AskFile(const QString& caption, const QString& name, const QStringList& filters, int* chosen,
                    QWidget* over);

    QMainWindow* FWindow;
    TSession& FSession;
    TChartDrawer FDrawChart;
    TJournalRecorder FRecorder;
    QString FStatusLine;
    QPointer<THistoryDialog> FHistory;
    std::function<void(const TJournalRun&, QWidget*)> FReassess;
    TFactsRecall FLabRecall;
    QTimer* FRecallPause;
    // Only the answer for the code typed last is offered.
    int FRecalls = 0;
    std::function<void(const TJournalRun&, bool)> FShowExamination;
    TRunWindows FRunWindows;
};
