/*
 * Joins the subject fields and the "Wyniki" menu of the main window to the session and the results
 * journal. What is typed goes into the session; commands take runs from the session, the recorder
 * or, by number, the journal, and end in a window, a file, a printout or a message. The journal is
 * opened only once the event loop runs, and groups and earlier facts are read after that. The
 * functions for laboratory recall, reassessment and examinations are supplied later through
 * setters, and while one is unset its step is skipped.
 */
#include "WindowJournal.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <stdexcept>

#include "Application.h"
#include "FallbackFiles.h"
#include "HelpSection.h"
#include "HistoryDialog.h"
#include "JournalError.h"
#include "Preferences.h"
#include "PrivateFiles.h"
#include "RunReport.h"
#include "Session.h"
#include "StationIdentity.h"
#include "SubjectCode.h"
#include "SubjectFactsFields.h"
#include "SubjectField.h"
#include "WindowProgress.h"
#include "Workbooks.h"

namespace {

const QString FolderKey = "Folder zapisu";
// The stores are asked for a code's facts once its typing pauses, not at every key.
constexpr int RecallAfterMs = 600;

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Three runs give "wyniki-3-badan.csv"; an empty list takes the same branch, so front() is never
// called on it. A single run numbered 17, with neither station nor subject, gives "wynik-17.csv".
// A run numbered 0 has no number to show and is named by its time of recording instead, as in
// "wynik-20250312-140509.csv".
QString SuggestedName(const std::vector<TJournalRun>& runs, const QString& suffix)
{
    if (runs.size() != 1)
        return QString("wyniki-%1-badan.%2").arg(runs.size()).arg(suffix);
    const TJournalRun& run = runs.front();
    // Every station numbers its runs from 1: the station keeps two stations' files apart.
    QString name = "wynik-";
    if (!run.Station.isEmpty())
        name += FileNamePiece(run.Station) + "-";
    name += run.Run ? QString::number(run.Run) : run.RecordedAt.toString("yyyyMMdd-HHmmss");
    if (!run.Subject.isEmpty())
        name += "-" + FileNamePiece(run.Subject);
    return name + "." + suffix;
}

// A new export starts private; one that replaces a file keeps that file's permissions,
// which its owner may have opened to others on purpose.
void WriteWhole(const QString& path, const QByteArray& content)
{
    // Asked before the commit, after which a file exists at the path in either case.
    const bool replacing = QFileInfo::exists(path);
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and puts it in place on commit. A short write counts as
    // a failure too, and leaving without a successful commit discards the temporary file, so an
    // older file at the path stays whole.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw std::runtime_error(
            QString("Nie można zapisać pliku %1: %2").arg(Native(path), file.errorString()).toStdString());
    if (!replacing)
        MakePrivateFile(path);
}

}  // namespace

// The lambdas for the run windows capture only this and look up Progress and FReassess when they
// are called, by which time the body below has created Progress. The one comparing stations
// accepts just a numbered run of this station: AttachNote names a run by its number alone, and
// another station may have used the same number.
TWindowJournal::TWindowJournal(QMainWindow* window, TSession& session, QWidget* page, QWidget* followEnabled,
                               TChartDrawer drawChart, const QString& journalPath)
    : QObject(window), FWindow(window), FSession(session), FDrawChart(std::move(drawChart)),
      FRecorder(session, journalPath),
      FRunWindows(window, {[this](const TJournalRun& run, QWidget* over) { SaveRunsAs({run}, over); },
                           [this](const TJournalRun& run, QWidget* over) { Print(run, over); },
                           [this](const TJournalRun& run, QWidget* over) { return AskNote(run.Run, run.Note, over); },
                           [this](const TJournalRun& run) { return run.Run && run.Station == Station(); },
                           [this](const TJournalRun& run, QWidget* over) {
                               if (FReassess)
                                   FReassess(run, over);
                           },
                           [this](const TJournalRun& run, QWidget* over) { SaveRunsAsExcel({run}, over); },
                           [this](const TJournalRun& run) {
                               // The laboratory's runs are every station's, this one's among them.
                               Progress->ShowProgress(run.Subject, Progress->WidestSource(),
                                                      run.Settings ? ConfigurationOf(*run.Settings) : std::nullopt);
                           },
                           [this](const TJournalRun& run) { ShowExamination(run, true); }})
{
    // Before anything reads the preferences.
    MakePreferencesPrivate();
    // The notice is posted to the event loop, so that its box does not open while the window is
    // still being built.
    if (const QString notice = SetAsideUnusablePreferences(); !notice.isEmpty())
        QTimer::singleShot(0, this, [this, notice] { Tell(notice); });
    Subject = new TSubjectField(page, followEnabled);
    SubjectFacts = new TSubjectFactsFields(page, Subject->Edit, followEnabled);
    // The fields were filled before the connections below exist, so their starting values are
    // handed to the session here; later ones arrive by signal.
    FSession.SetSubject(Subject->Code());
    FSession.SetFacts(SubjectFacts->Facts());
    FSession.SetIdentity(TStationIdentity::Load());
    connect(Subject, &TSubjectField::CodeChanged, &FSession, &TSession::SetSubject);
    connect(SubjectFacts, &TSubjectFactsFields::FactsChanged, &FSession, &TSession::SetFacts);
    connect(SubjectFacts, &TSubjectFactsFields::GroupsWanted, this, &TWindowJournal::ReadGroups);
    connect(Subject->Edit, &QLineEdit::editingFinished, this, &TWindowJournal::WarnOfCaseTwin);
    FRecallPause = new QTimer(this);
    FRecallPause->setSingleShot(true);
    FRecallPause->setInterval(RecallAfterMs);
    connect(FRecallPause, &QTimer::timeout, this, &TWindowJournal::RecallFacts);
    // What was offered for the code before is no offer for the code now.
    connect(Subject, &TSubjectField::CodeChanged, this, [this] {
        // Raising the count makes an answer still awaited for the former code fail the comparison
        // in RecallFacts.
        ++FRecalls;
        SubjectFacts->Offer(std::nullopt, QDate::currentDate());
        FRecallPause->start();
    });
    // Enter or leaving the field does not wait out the pause. When the timer has already fired,
    // the facts of this code have been asked for and are not asked for again.
    connect(Subject->Edit, &QLineEdit::editingFinished, this, [this] {
        if (FRecallPause->isActive())
            RecallFacts();
    });

    MenuWyniki = FWindow->menuBar()->addMenu("Wyniki");
    MenuWyniki->setObjectName("MenuWyniki");
    const auto action = [this](const char* name, const QString& text, const QKeySequence& keys,
                               void (TWindowJournal::*handler)()) {
        QAction* item = MenuWyniki->addAction(text);
        item->setObjectName(name);
        item->setShortcut(keys);
        // Handlers are called through TApplication::Guarded because several of them let exceptions
        // out: SaveChart and the exports throw std::runtime_error instead of telling the operator
        // themselves.
        connect(item, &QAction::triggered, this, [this, handler] { TApplication::Guarded([&] { (this->*handler)(); }); });
        return item;
    };
    ActionHistoria = action("ActionHistoria", "Historia…", QKeySequence("Ctrl+H"), &TWindowJournal::HistoriaClick);
    // Created at this point because its action is the next entry of the menu, after "Historia…".
    Progress = new TWindowProgress(*this, FWindow);
    MenuWyniki->addAction(Progress->ActionZestawienie);
    MenuWyniki->addSeparator();
    ActionZapiszWyniki = action("ActionZapiszWyniki", "Zapisz wyniki jako…", QKeySequence("Ctrl+S"),
                                &TWindowJournal::ZapiszWynikiClick);
    ActionZapiszExcel =
        action("ActionZapiszExcel", "Zapisz jako Excel…", QKeySequence(), &TWindowJournal::ZapiszExcelClick);
    ActionZapiszWykres = action("ActionZapiszWykres", "Zapisz wykres jako…", QKeySequence("Ctrl+Shift+S"),
                                &TWindowJournal::ZapiszWykresClick);
    ActionDrukuj = action("ActionDrukuj", "Drukuj…", QKeySequence("Ctrl+P"), &TWindowJournal::DrukujClick);
    ActionKopiujTabele = action("ActionKopiujTabele", "Kopiuj tabelę", QKeySequence("Ctrl+Shift+C"),
                                &TWindowJournal::KopiujTabeleClick);
    MenuWyniki->addSeparator();
    ActionOtworzFolder = action("ActionOtworzFolder", "Otwórz folder wyników", QKeySequence(),
                                &TWindowJournal::OtworzFolderClick);
    ActionOperator = action("ActionOperator", "Operator…", QKeySequence(), &TWindowJournal::OperatorClick);
    // Sets the starting state by hand; from here on the two signals connected below keep it
    // current.
    UpdateActions();

    connect(&FSession, &TSession::ShownChanged, this, &TWindowJournal::UpdateActions);
    connect(&FRecorder, &TJournalRecorder::UnrecordedChanged, this, &TWindowJournal::UpdateActions);
    connect(&FRecorder, &TJournalRecorder::Problem, this, &TWindowJournal::Tell);
    // A hidden history is left alone, since HistoriaClick reloads it before showing it again.
    connect(&FRecorder, &TJournalRecorder::Recorded, this, [this] {
        if (FHistory && FHistory->isVisible())
            FHistory->Reload();
    });

    // Opened at start-up, so a journal that cannot be written is known before a subject
    // is tested; told once the window is up.
    QTimer::singleShot(0, this, [this] {
        // Open comes first, as the two calls after it read the journal. RecallFacts is called by
        // hand because the code restored from the preferences raised no CodeChanged that would
        // have started the pause.
        FRecorder.Open();
        ReadGroups();
        RecallFacts();
    });
}

QString TWindowJournal::Station() const
{
    return FSession.Identity().Station;
}

void TWindowJournal::CorrectSubject(std::span<const qint64> runs, const QString& code, const QString& reason)
{
    FRecorder.CorrectSubject(runs, code, reason);
}

void TWindowJournal::CorrectFacts(std::span<const qint64> runs, const TSubjectFacts& facts,
                                  std::span<const TCorrection::TField> fields, const QString& reason)
{
    FRecorder.CorrectFacts(runs, facts, fields, reason);
}

void TWindowJournal::AttachNote(qint64 run, const QString& note)
{
    FRecorder.AttachNote(run, note);
}

std::optional<QString> TWindowJournal::AskNote(qint64 run, const QString& note, QWidget* over)
{
    QInputDialog dialog(over);
    dialog.setWindowTitle("Uwaga");
    dialog.setLabelText(
        QString("Uwaga do badania nr %1 (pusta usuwa uwagę; poprzednia zostaje w historii poprawek):").arg(run));
    dialog.setOption(QInputDialog::UsePlainTextEditForTextInput);
    dialog.setTextValue(note);
    SetHelpSection(&dialog, "uwagi-do-badań");
    // Cancelling returns nullopt and leaves the note as it was. Accepting an empty text is a
    // different answer: it is attached like any other, which removes the note, and an empty string
    // is returned.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QString text = dialog.textValue();
    AttachNote(run, text);
    if (FHistory && FHistory->isVisible())
        FHistory->Reload();
    return text.trimmed();
}

void TWindowJournal::OperatorClick()
{
    TStationIdentity identity = FSession.Identity();
    QInputDialog dialog(FWindow);
    dialog.setWindowTitle("Operator");
    dialog.setLabelText("Operator zapisywany z każdym wynikiem na tej stacji:");
    dialog.setTextValue(identity.Operator);
    SetHelpSection(&dialog, "operator");
    if (dialog.exec() != QDialog::Accepted)
        return;
    SetOperator(dialog.textValue());
}

void TWindowJournal::SetOperator(const QString& name)
{
    // The name is judged before anything is changed, so a refused one leaves both the session and
    // the preferences as they were.
    const QString problem = TStationIdentity::NameProblem(name, "nazwa operatora");
    if (!problem.isEmpty())
        throw std::runtime_error(QString("Nie zmieniono operatora: %1").arg(problem).toStdString());
    TStationIdentity identity = FSession.Identity();
    identity.Operator = name.trimmed();
    // The session takes the name before the file is written. If Save fails, the exception concerns
    // the file alone: runs of this session already carry the new operator.
    FSession.SetIdentity(identity);
    if (!identity.Save())
        throw std::runtime_error(
            QString("Nie można zapisać pliku preferencji %1").arg(Native(PreferencesPath())).toStdString());
}

void TWindowJournal::WarnOfCaseTwin()
{
    QStringList known;
    try {
        known = Journal().Subjects();
    } catch (const TJournalError&) {
        // A journal that cannot be read is told of where it is read for itself.
        return;
    }
    // With "ab1" in the journal, typing "AB1" brings up the question. Without a twin the text
    // passed is empty, which hides the warning.
    const QString twin = CaseTwin(Subject->Code(), known);
    Subject->Warn(twin.isEmpty() ? QString()
                                 : QString("W dzienniku jest już kod „%1”, różniący się tylko wielkością liter. "
                                           "Czy to ten sam badany?")
                                       .arg(twin));
}

// Offers the facts in two steps: those of the local journal at once, then, if a laboratory recall
// is set, the newer of the local and the laboratory's when its answer comes. The operator
// therefore never waits for the laboratory.
void TWindowJournal::RecallFacts()
{
    // The call may come from editingFinished while the pause still runs; stopping it prevents a
    // second recall for the same code.
    FRecallPause->stop();
    // Each recall takes its own number, and an answer counts only while that number is the latest.
    // If recall 5 is out and the code is edited, FRecalls becomes 6 and the answer to 5 is
    // dropped, so facts of one subject are not offered for another.
    const int recall = ++FRecalls;
    const QString code = Subject->Code();
    // The count has already gone up, so an answer still awaited for an earlier code is dropped
    // even though nothing new is asked.
    if (code.isEmpty())
        return;
    std::optional<TLastFacts> local;
    try {
        // On a failed read local stays empty and the recall goes on, so the laboratory can still
        // supply the facts.
        local = LastFactsOf(Journal(), code);
    } catch (const TJournalError&) {
        // A journal that cannot be read is told of where it is read for itself.
    }
    SubjectFacts->Offer(local, QDate::currentDate());
    if (!FLabRecall)
        return;
    // The answer may come after this object is gone; the QPointer is null by then and the callback
    // does nothing. The number and the local facts are captured by value, because this function
    // may have returned long before.
    QPointer<TWindowJournal> journal(this);
    FLabRecall(code, [journal, recall, local](const std::optional<TLastFacts>& laboratory) {
        if (journal && journal->FRecalls == recall)
            journal->SubjectFacts->Offer(Newer(local, laboratory), QDate::currentDate());
    });
}

void TWindowJournal::ReadGroups()
{
    try {
        SubjectFacts->SetGroups(KnownGroups(Journal()));
    } catch (const TJournalError&) {
        // Told where the journal is read for itself; the groups offered stay.
    }
}

void TWindowJournal::SetLabRecall(TFactsRecall recall)
{
    FLabRecall = std::move(recall);
}

QStringList TWindowJournal::Groups() const
{
    return SubjectFacts->Groups();
}

THistoryDialog* TWindowJournal::History() const
{
    return FHistory;
}

void TWindowJournal::SetStatusLine(const QString& text)
{
    // Kept even without a dialog: HistoriaClick gives the text to the history when it first
    // creates it.
    FStatusLine = text;
    if (FHistory)
        FHistory->Status->setText(text);
}

void TWindowJournal::AddAfterHistory(QAction* item)
{
    const QList<QAction*> actions = MenuWyniki->actions();
    // The item goes directly after "Historia…", so adding A and then B gives Historia, B, A. Were
    // "Historia…" the last entry, value() would return null, and insertAction with null appends.
    MenuWyniki->insertAction(actions.value(actions.indexOf(ActionHistoria) + 1), item);
}

void TWindowJournal::AddSection(QAction* item)
{
    MenuWyniki->addSeparator();
    MenuWyniki->addAction(item);
}

void TWindowJournal::UpdateActions()
{
    // Unrecorded runs keep the save commands enabled even when no run is shown. MayClose depends
    // on this, as it sends the operator to "Zapisz wyniki jako…" when the journal refuses them.
    ActionZapiszWyniki->setEnabled(FSession.ShownRun() || !FRecorder.Unrecorded().empty());
    ActionZapiszExcel->setEnabled(ActionZapiszWyniki->isEnabled());
    ActionDrukuj->setEnabled(FSession.ShownRun().has_value());
}

// Does not wait for the operator: a result is being presented meanwhile.
void TWindowJournal::Tell(const QString& text)
{
    // The full stop is added here, so callers pass their text without one.
    auto* box = new QMessageBox(QMessageBox::Warning, "Velmora", text + ".", QMessageBox::Ok, FWindow);
    box->setObjectName("JournalMessage");
    // open() returns at once and no one keeps the pointer, so the box has to delete itself when
    // closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// Answers whether the program may close: yes when nothing is unrecorded, when a second try at the
// journal succeeds, or when the runs have been put in files. Cancelling, and a failure on either
// of the other two ways, keep the program open with the results still in memory.
bool TWindowJournal::MayClose()
{
    if (FRecorder.Unrecorded().empty())
        return true;
    QMessageBox box(QMessageBox::Question, "Velmora",
                    QString("Dziennik wyników %1 nie przyjął wyników tej sesji (niezapisanych: %2).\n\n"
                            "Czy spróbować jeszcze raz zapisać je w dzienniku przed zamknięciem programu?\n\n"
                            "„Tak”: jeśli się nie uda, program pozostanie otwarty, a wyniki można zapisać poleceniem "
                            "„Zapisz wyniki jako…” z menu „Wyniki”.\n"
                            "„Nie”: program zostanie zamknięty, a wyniki zostaną zapisane w plikach w folderze %3.\n"
                            "„Anuluj”: program pozostanie otwarty.")
                        .arg(Native(FRecorder.Journal().Path()))
                        .arg(FRecorder.Unrecorded().size())
                        .arg(Native(FallbackFolder())),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, FWindow);
    box.setObjectName("UnrecordedQuestion");
    box.button(QMessageBox::Yes)->setText("Tak");
    box.button(QMessageBox::No)->setText("Nie");
    box.button(QMessageBox::Cancel)->setText("Anuluj");
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    const int answer = box.exec();
    if (answer == QMessageBox::No)
        return SaveToFilesBeforeClosing();
    // Escape and closing the box count as "Anuluj", the escape button, and so end here.
    if (answer != QMessageBox::Yes)
        return false;
    // TryAgain returns the reason for a failure; an empty one means that the journal took the
    // runs.
    const QString reason = FRecorder.TryAgain();
    if (reason.isEmpty())
        return true;
    Tell(QString("Nadal nie można zapisać wyników w dzienniku wyników %1: %2.\n\nProgram pozostaje otwarty: "
                 "zapisz wyniki poleceniem „Zapisz wyniki jako…” z menu „Wyniki” albo zamknij program, "
                 "wybierając „Nie”, a zostaną zapisane w plikach w folderze %3")
             .arg(Native(FRecorder.Journal().Path()), reason, Native(FallbackFolder())));
    return false;
}

bool TWindowJournal::SaveToFilesBeforeClosing()
{
    QStringList files;
    try {
        files = FRecorder.SaveToFiles();
    } catch (const TJournalError& error) {
        Tell(QString("Nie można zapisać wyników w plikach: %1.\n\nProgram pozostaje otwarty: zapisz wyniki "
                     "poleceniem „Zapisz wyniki jako…” z menu „Wyniki”")
                 .arg(error.Reason()));
        // False keeps the program open, so the operator can still save the runs elsewhere.
        return false;
    }
    QStringList shown;
    for (const QString& file : files)
        shown << Native(file);
    QTextStream(stderr) << "velmora: wyniki niezapisane w dzienniku zapisano w plikach: " << shown.join(", ")
                        << Qt::endl;
    QMessageBox box(QMessageBox::Information, "Velmora",
                    "Wyniki niezapisane w dzienniku wyników zapisano w plikach:\n" + shown.join("\n"), QMessageBox::Ok,
                    FWindow);
    box.setObjectName("UnrecordedSaved");
    // Waits for the operator, unlike Tell: the program closes once this returns true, and a box
    // left open would vanish before the file names were read.
    box.exec();
    return true;
}

TRunWindow* TWindowJournal::ShowRun(const TJournalRun& run)
{
    return FRunWindows.Show(run);
}

void TWindowJournal::RunScored(const TJournalRun& run)
{
    FSession.Scored(run);
    // Find gives null when the run has no window open; the scoring then reaches the session and
    // the history alone.
    if (TRunWindow* window = FRunWindows.Find(run); window && run.Scoring)
        window->ShowScoring(*run.Scoring);
    if (FHistory && FHistory->isVisible())
        FHistory->Reload();
}

void TWindowJournal::RunNotScored(const TJournalRun& run, const QString& problem)
{
    if (TRunWindow* window = FRunWindows.Find(run))
        window->ShowScoringProblem(problem);
}

void TWindowJournal::SetReassess(std::function<void(const TJournalRun&, QWidget*)> reassess)
{
    FReassess = std::move(reassess);
}

void TWindowJournal::SetShowExamination(std::function<void(const TJournalRun&, bool)> show)
{
    FShowExamination = std::move(show);
}

void TWindowJournal::ShowExamination(const TJournalRun& run, bool laboratory)
{
    if (FShowExamination)
        FShowExamination(run, laboratory);
}

// Tells two kinds of nothing apart. nullopt means that the journal could not be read and the
// operator has been told, so callers just return; an empty vector means that the number is not in
// the journal, which ShowRecorded reports and ShowRecordedExamination passes over.
std::optional<std::vector<TJournalRun>> TWindowJournal::LoadRecorded(qint64 number)
{
    try {
        return FRecorder.Journal().Load(std::vector<qint64>{number});
    } catch (const TJournalError& error) {
        Tell(FRecorder.ReadFailure(error.Reason()));
        return std::nullopt;
    }
}

void TWindowJournal::ShowRecordedExamination(qint64 number)
{
    // Checked before loading, so that without a function to show the examination the journal is
    // not read and no reading failure is reported.
    if (!FShowExamination)
        return;
    if (const auto runs = LoadRecorded(number); runs && !runs->empty())
        FShowExamination(runs->front(), false);
}

void TWindowJournal::ShowRecorded(qint64 number)
{
    const auto runs = LoadRecorded(number);
    if (!runs)
        return;
    if (runs->empty())
        Tell(QString("Badania nr %1 nie ma w dzienniku wyników").arg(number));
    else if (!ShowRun(runs->front()))
        Tell(QString("Badanie nr %1 to odbiór uszkodzony: nie ma wyników do pokazania").arg(number));
}

void TWindowJournal::SaveRecordedAs(const std::vector<qint64>& numbers, QWidget* over)
{
    // Only a failure of the journal is told here. A file that cannot be written raises
    // std::runtime_error in WriteWhole, which passes this handler and goes to the caller.
    try {
        const std::vector<TJournalRun> runs = FRecorder.Journal().Load(numbers);
        if (!runs.empty())
            SaveRunsAs(runs, over);
    } catch (const TJournalError& error) {
        Tell(FRecorder.ReadFailure(error.Reason()));
    }
}

void TWindowJournal::SaveRecordedAsExcel(const std::vector<qint64>& numbers, QWidget* over)
{
    try {
        const std::vector<TJournalRun> runs = FRecorder.Journal().Load(numbers);
        if (!runs.empty())
            SaveRunsAsExcel(runs, over);
    } catch (const TJournalError& error) {
        Tell(FRecorder.ReadFailure(error.Reason()));
    }
}

void TWindowJournal::PrintRecorded(qint64 number, QWidget* over)
{
    try {
        const std::vector<TJournalRun> runs = FRecorder.Journal().Load(std::vector<qint64>{number});
        // A number the journal does not hold ends quietly, with no print dialog.
        if (!runs.empty())
            Print(runs.front(), over);
    } catch (const TJournalError& error) {
        Tell(FRecorder.ReadFailure(error.Reason()));
    }
}

void TWindowJournal::SaveResults(const QString& path, std::span<const TJournalRun> runs, TCsvLayout layout) const
{
    WriteWhole(path, ResultsCsv(runs, layout));
}

void TWindowJournal::SaveChart(const QString& path, int scale)
{
    // A pointer, because the drawer returns a reference that has to be used after the try block,
    // which is there only to put the drawer's own error into a message for the operator.
    const QImage* picture = nullptr;
    try {
        picture = &FDrawChart();
    } catch (const std::exception& error) {
        throw std::runtime_error(QString("Wykresu nie można narysować: %1").arg(error.what()).toStdString());
    }
    // Enlarged without smoothing, so lines and letters keep hard edges: at scale 2 a picture of
    // 600 by 400 becomes 1200 by 800 and each pixel a block of 2 by 2.
    const QImage image = scale == 1 ? *picture
                                    : picture->scaled(picture->size() * scale, Qt::IgnoreAspectRatio,
                                                      Qt::FastTransformation);
    // Encoded in memory first, so the chart reaches the disk through WriteWhole, with the same
    // replacement and permission rules as the other exports.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    WriteWhole(path, png);
}

// Returns the path picked, or an empty one when the dialog is cancelled, in which case chosen is
// left untouched. Otherwise chosen receives the position of the picked filter in filters; a filter
// not found in the list gives -1 from indexOf and is taken as 0, the first.
QString TWindowJournal::AskFile(const QString& caption, const QString& name, const QStringList& filters, int* chosen,
                                QWidget* over)
{
    QSettings preferences(PreferencesPath(), QSettings::IniFormat);
    QString folder = preferences.value(FolderKey).toString();
    // The folder kept from last time may have been deleted or sit on a drive that is not
    // connected; the documents folder stands in for it.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString filter = filters.value(0);
    QString path = QFileDialog::getSaveFileName(over, caption, QDir(folder).filePath(name), filters.join(";;"),
                                                &filter);
    if (path.isEmpty())
        return path;
    // A bare "pomiar" typed where "wynik-17.csv" was suggested becomes "pomiar.csv".
    if (QFileInfo(path).suffix().isEmpty())
        path += "." + QFileInfo(name).suffix();
    // Reached only once a file has been picked, so a cancelled dialog does not change the folder
    // offered next time.
    preferences.setValue(FolderKey, QFileInfo(path).absolutePath());
    *chosen = std::max(0, int(filters.indexOf(filter)));
    return path;
}

void TWindowJournal::SaveRunsAs(const std::vector<TJournalRun>& runs, QWidget* over)
{
    // The order of the filters carries meaning: index 1, the second, selects one row per stimulus,
    // and index 0 one row per run. Reordering them means changing the comparison too.
    SaveExport(over, "Zapisz wyniki jako", SuggestedName(runs, "csv"),
               {"CSV, jeden wiersz na badanie (*.csv)", "CSV, jeden wiersz na bodziec (*.csv)"}, [&](int chosen) {
                   return ResultsCsv(runs, chosen == 1 ? TCsvLayout::PerStimulus : TCsvLayout::PerRun);
               });
}

void TWindowJournal::Print(const TJournalRun& run, QWidget* over)
{
    PrintWith(over, "Drukuj wynik", [&run](QPrinter& printer) { PrintRunReport(printer, run); });
}

void TWindowJournal::PrintWith(QWidget* over, const QString& caption, const std::function<void(QPrinter&)>& print)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, over);
    dialog.setWindowTitle(caption);
    SetHelpSection(&dialog, "drukowanie-i-raport");
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The name is empty unless the operator prints to a file. As in WriteWhole, whether that file
    // exists is asked before printing creates it, and only a new one is made private.
    const QString file = printer.outputFileName();
    const bool replacing = QFileInfo::exists(file);
    print(printer);
    if (!file.isEmpty() && !replacing)
        MakePrivateFile(file);
}

// The shared path of the CSV and Excel exports. content receives the index of the chosen filter
// and is called only after a file has been picked, so cancelling costs no work.
void TWindowJournal::SaveExport(QWidget* over, const QString& caption, const QString& name, const QStringList& filters,
                                const std::function<QByteArray(int)>& content)
{
    int chosen = 0;
    const QString path = AskFile(caption, name, filters, &chosen, over);
    if (path.isEmpty())
        return;
    // A workbook of thousands of runs takes seconds to make.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor when content or WriteWhole throws as well; otherwise the wait
    // cursor would stay over the whole program.
    const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    // The bytes are complete before WriteWhole starts, so an export that fails while being made
    // does not touch an existing file.
    WriteWhole(path, content(chosen));
}

void TWindowJournal::SaveRunsAsExcel(const std::vector<TJournalRun>& runs, QWidget* over)
{
    // There is a single filter, so the index is ignored. Capturing runs by reference is enough,
    // because SaveExport calls the function before it returns.
    SaveExport(over, "Zapisz jako Excel", SuggestedName(runs, "xlsx"), {"Skoroszyt Excel (*.xlsx)"},
               [&](int) { return runs.size() == 1 ? RunWorkbook(runs.front()) : RunsWorkbook(runs); });
}

void TWindowJournal::HistoriaClick()
{
    try {
        // The dialog is created on first use and kept. If its constructor throws, FHistory stays
        // null and the next click tries to create it again; if Reload throws, the dialog remains
        // but is not brought forward.
        if (!FHistory) {
            FHistory = new THistoryDialog(*this, FWindow);
            FHistory->Status->setText(FStatusLine);
        } else {
            FHistory->Reload();
        }
    } catch (const TJournalError& error) {
        Tell(FRecorder.ReadFailure(error.Reason()));
        return;
    }
    FHistory->show();
    // The history may already be open behind other windows, where show() alone changes nothing.
    FHistory->raise();
    FHistory->activateWindow();
}

void TWindowJournal::ZapiszWynikiClick()
{
    const std::vector<TJournalRun> runs = FRecorder.WindowRuns();
    if (runs.empty())
        Tell("Nie ma wyniku do zapisania");
    else
        SaveRunsAs(runs, FWindow);
}

void TWindowJournal::ZapiszExcelClick()
{
    const std::vector<TJournalRun> runs = FRecorder.WindowRuns();
    if (runs.empty())
        Tell("Nie ma wyniku do zapisania");
    else
        SaveRunsAsExcel(runs, FWindow);
}

void TWindowJournal::ZapiszWykresClick()
{
    // The chart depends on the table, not on a run. A filled table without a shown run can
    // therefore be saved too, under the plain name "wykres.png".
    if (FSession.Table().Times.isEmpty()) {
        Tell("Tabela wyników jest pusta: nie ma czego wykreślić");
        return;
    }
    int chosen = 0;
    const std::optional<TJournalRun>& shown = FSession.ShownRun();
    const QString name = shown ? SuggestedName({*shown}, "png") : QString("wykres.png");
    const QString path =
        AskFile("Zapisz wykres jako", name, {"PNG, 1:1 (*.png)", "PNG, 2:1 (*.png)"}, &chosen, FWindow);
    // The filters are listed by scale: index 0 is 1:1 and index 1 is 2:1, so the index plus one is
    // the factor for SaveChart.
    if (!path.isEmpty())
        SaveChart(path, chosen + 1);
}

void TWindowJournal::DrukujClick()
{
    if (const std::optional<TJournalRun>& shown = FSession.ShownRun())
        Print(*shown, FWindow);
    else
        Tell("Nie ma wyniku do wydrukowania");
}

void TWindowJournal::KopiujTabeleClick()
{
    QGuiApplication::clipboard()->setText(FSession.Table().TabSeparated());
}

void TWindowJournal::OtworzFolderClick()
{
    const QString folder = QFileInfo(FRecorder.Journal().Path()).absolutePath();
    // The folder may not exist yet, for instance when the journal could not be created, and a
    // missing folder cannot be opened. A failure to create it shows up in openUrl below.
    QDir().mkpath(folder);
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        Tell(QString("Nie można otworzyć folderu %1").arg(Native(folder)));
}
