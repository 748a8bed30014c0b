/*
 * Opens examination sheets and gives them their data and services. The menu action, the callback
 * handed to the journal window and ShowOfSubject each settle on a key and a source, and Show then
 * raises the window already open for that pair or makes one. A source is a name with a read
 * function that answers through a callback, so a window treats the journal and the laboratory
 * alike. A conclusion typed in a window comes back through Keep, which writes it to this station's
 * journal and then calls FKept.
 */
#include "WindowExamination.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <stdexcept>

#include "Application.h"
#include "ExaminationWindow.h"
#include "JournalError.h"
#include "JournalExamination.h"
#include "Session.h"
#include "SubjectCode.h"
#include "WindowJournal.h"
#include "WindowProgress.h"

TWindowExamination::TWindowExamination(TWindowJournal& journal, TSession& session, QWidget* window)
    : QObject(window), FJournal(journal), FSession(session), FWindow(window)
{
    ActionKartaBadania = new QAction("Karta badania…", this);
    ActionKartaBadania->setObjectName("ActionKartaBadania");
    ActionKartaBadania->setShortcut(QKeySequence("Ctrl+K"));
    // Beside the other windows of a subject's runs: after "Zestawienie…".
    const QList<QAction*> items = FJournal.MenuWyniki->actions();
    // The edges of the list matter here. If "Zestawienie…" is last, value() is past the end and
    // gives nullptr, which makes insertAction append; if it is not in the menu, indexOf gives -1
    // and the new item goes first.
    FJournal.MenuWyniki->insertAction(items.value(items.indexOf(FJournal.Progress->ActionZestawienie) + 1),
                                      ActionKartaBadania);
    // ShowOfSubject catches journal errors only, and Qt does not support exceptions leaving a
    // slot, so the click runs through Guarded.
    connect(ActionKartaBadania, &QAction::triggered, this,
            [this] { TApplication::Guarded([this] { KartaBadaniaClick(); }); });
    FJournal.SetShowExamination([this](const TJournalRun& run, bool laboratory) { ShowOfRun(run, laboratory); });
}

void TWindowExamination::SetLaboratory(std::function<std::optional<TExaminationSource>()> laboratory,
                                       std::function<void()> kept)
{
    // Either function may be empty: ShowOfRun and Keep test them before calling. The laboratory
    // function is asked again for each sheet, so its answer may change while the program runs.
    FLaboratory = std::move(laboratory);
    FKept = std::move(kept);
}

// The journal is read on the window's thread, as the history reads it.
TExaminationSource TWindowExamination::JournalSource()
{
    return {"dziennik tej stacji", [this](const TExaminationKey& key, TExaminationSource::TRead done) {
                // The key is set before reading, so that after a failure the window still gets the
                // right examination, without runs, together with the reason. An empty problem
                // means the read succeeded.
                TExamination examination{key, {}, {}};
                QString problem;
                try {
                    examination = ReadExamination(FJournal.Journal(), key, FJournal.Station());
                } catch (const TJournalError& error) {
                    problem = error.Reason();
                }
                // Called before the read function returns, and outside the try, so an error raised
                // by the receiver is not taken for a failed read.
                done(examination, problem);
            }};
}

TExaminationSource TWindowExamination::WithOwnConclusions(const TExaminationSource& laboratory)
{
    // The laboratory may answer after this object is gone. The guarded pointer then leaves the
    // conclusions unmerged, and the read function is copied because the source passed in need not
    // live that long.
    QPointer<TWindowExamination> self(this);
    return {laboratory.Name, [self, read = laboratory.Read](const TExaminationKey& key, TExaminationSource::TRead done) {
                read(key, [self, done](const TExamination& examination, const QString& problem) {
                    TExamination merged = examination;
                    if (self) {
                        try {
                            // The assignment happens only when the journal could be read;
                            // otherwise merged keeps the laboratory's conclusions. The
                            // laboratory's own problem is passed on unchanged either way.
                            merged.Conclusions = MergeConclusions(
                                examination.Conclusions,
                                JournalConclusions(self->FJournal.Journal(), examination.Runs, self->FJournal.Station()));
                        } catch (const TJournalError&) {
                            // The laboratory's conclusions are shown; this station's own
                            // come with it once forwarded.
                        }
                    }
                    done(merged, problem);
                });
            }};
}

TExaminationWindow* TWindowExamination::ShowOfRun(const TJournalRun& run, bool laboratory)
{
    if (CleanSubjectCode(run.Subject).isEmpty()) {
        Tell("Badanie nie ma kodu badanego, a karta badania zbiera badania jednej osoby po jej kodzie. Popraw kod "
             "badanego w historii („Popraw kod badanego…”).");
        return nullptr;
    }
    // The journal serves when the laboratory is not asked for, when no function was set, and when
    // the function gives no source. The flag to ExaminationOf must go with the source: true for
    // the laboratory, false for the journal.
    if (laboratory && FLaboratory)
        if (const std::optional<TExaminationSource> source = FLaboratory())
            return Show(ExaminationOf(run, true), WithOwnConclusions(*source));
    return Show(ExaminationOf(run, false), JournalSource());
}

TExaminationWindow* TWindowExamination::ShowOfSubject(const QString& code)
{
    const QString cleaned = CleanSubjectCode(code);
    if (cleaned.isEmpty()) {
        Tell("Wpisz kod badanego w polu „Badany:”: karta badania zbiera badania jednej osoby z jednego dnia.");
        return nullptr;
    }
    // A journal that cannot be read throws, while one without runs of the subject leaves the key
    // empty; the operator gets a different message for each.
    std::optional<TExaminationKey> key;
    try {
        key = NewestExamination(FJournal.Journal(), cleaned);
    } catch (const TJournalError& error) {
        Tell(FJournal.Recorder().ReadFailure(error.Reason()));
        return nullptr;
    }
    if (!key) {
        Tell(QString("W dzienniku wyników nie ma badań osoby o kodzie „%1”.").arg(cleaned));
        return nullptr;
    }
    return Show(*key, JournalSource());
}

TExaminationWindow* TWindowExamination::Show(const TExaminationKey& key, const TExaminationSource& source)
{
    // The source's name is part of the place, so one examination can be open twice, from the
    // journal and from the laboratory. The folded code lets spellings that fold alike share a
    // window.
    const auto place = std::make_tuple(source.Name, FoldedSubjectCode(key.Subject), key.Day, key.Station);
    // Looking up a new place inserts a null pointer, and the QPointer of a deleted window turns
    // null too, so one test covers both. For a window found here the source passed in is not used.
    TExaminationWindow* window = FOpen[place];
    if (!window) {
        TExaminationServices services{
            source,
            [this](const TJournalRun& anchor, const QString& text) { return Keep(anchor, text); },
            [this](QWidget* over, const QString& caption, const QString& name, const QStringList& filters,
                   const std::function<QByteArray(int)>& content) {
                FJournal.SaveExport(over, caption, name, filters, content);
            },
            [this](QWidget* over, const QString& caption, const std::function<void(QPrinter&)>& print) {
                FJournal.PrintWith(over, caption, print);
            }};
        window = new TExaminationWindow(services, key, FWindow);
        FOpen[place] = window;
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

bool TWindowExamination::MayClose()
{
    // Deleted and hidden windows are skipped. The first one that refuses to close ends the loop;
    // those closed before it stay closed.
    for (const auto& [place, window] : FOpen)
        if (window && window->isVisible() && !window->close())
            return false;
    return true;
}

TConclusion TWindowExamination::Keep(const TJournalRun& anchor, const QString& text)
{
    TConclusion kept;
    try {
        // The operator is taken from the session at the moment of saving, not when the sheet was
        // opened.
        kept = KeepConclusion(FJournal.Journal(), anchor, text, FSession.Identity().Operator, FJournal.Station());
    } catch (const TJournalError& error) {
        throw std::runtime_error(
            QString("Nie można zapisać wniosków w dzienniku wyników: %1.").arg(error.Reason()).toStdString());
    }
    // Reached only after the journal took the conclusion, since a failure has thrown by now.
    if (FKept)
        FKept();
    return kept;
}

void TWindowExamination::Tell(const QString& text)
{
    QMessageBox::information(FWindow, "Karta badania", text);
}

void TWindowExamination::KartaBadaniaClick()
{
    ShowOfSubject(FSession.Subject());
}
