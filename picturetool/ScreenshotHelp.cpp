/*
 * Opens the console's windows one after another, sends F1 to each and saves a picture of it beside
 * the manual. SaveWithManual is the common step: it also compares the section the manual opened at
 * with the one the window names. Modal dialogs go through SaveModalWithManual, which does that
 * step from inside the dialog's own event loop. Results are gathered in a flag, so one wrong
 * section does not stop the remaining pictures, while a history or run window that fails to open
 * ends the journal's part.
 */
#include "ScreenshotHelp.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextStream>
#include <QTimer>
#include <algorithm>

#include "AboutProgram.h"
#include "ExaminationWindow.h"
#include "HelpSection.h"
#include "HistoryDialog.h"
#include "ManualBrowser.h"
#include "ManualWindow.h"
#include "NormsDialog.h"
#include "ProgressWindow.h"
#include "RunAssessment.h"
#include "RunWindow.h"
#include "ScreenshotSteps.h"
#include "StationIdentity.h"
#include "SummaryWindow.h"
#include "ThresholdsDialog.h"
#include "UnitForm.h"
#include "WindowAssessment.h"
#include "WindowHelp.h"
#include "WindowJournal.h"
#include "WindowProgress.h"
#include "WindowThresholds.h"

namespace {

// The demonstration journal's station and operator (ScreenshotProgress.cpp).
const TStationIdentity DemonstrationStation{"stacja-1", "a.nowak"};
// Between the window and the manual in a picture.
constexpr int Gap = 12;

// F1 where the operator's keys go: the focused control of the window, once it is active.
void PressF1(QWidget* top)
{
    // Activation is up to the window system and may come late, so it is awaited for up to two
    // seconds. If it does not come, the key is sent all the same.
    top->raise();
    top->activateWindow();
    WaitUntil([top] { return QApplication::activeWindow() == top; }, 2000);
    // The focus may be nowhere or still in another window; F1 then goes to the window itself.
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != top)
        target = top;
    // The events Qt Test's keyClick sends; the Windows build's Qt has no Qt Test.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // sendEvent delivers at once, so the key has been handled before the release is sent.
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
    QApplication::processEvents();
}

QPixmap Beside(const QPixmap& left, const QPixmap& right)
{
    // Widths of 800 and 600 give a picture 1412 wide, with the right one drawn at x = 812; the
    // height is that of the taller.
    QPixmap both(left.width() + Gap + right.width(), std::max(left.height(), right.height()));
    // A new pixmap's content is undefined, so the gap and the space under the shorter picture need
    // a fill.
    both.fill(Qt::darkGray);
    QPainter painter(&both);
    painter.drawPixmap(0, 0, left);
    painter.drawPixmap(left.width() + Gap, 0, right);
    return both;
}

// Returns false so that a caller can report and leave in one statement.
bool Fail(const QString& message)
{
    QTextStream(stderr) << message << "\n";
    return false;
}

bool SaveMainWindowPages(TForm1& window, const QDir& folder)
{
    const struct {
        const char* name;
        const char* button;
    } pages[] = {{"main-control", "BtnSTER"}, {"main-results", "BtnWYN"}, {"main-chart", "BtnWYK"}};
    bool saved = true;
    for (const auto& page : pages) {
        auto* button = window.findChild<QPushButton*>(QString::fromLatin1(page.button));
        // Pages are switched as the operator would, also where the button is disabled.
        button->setEnabled(true);
        button->click();
        // F1 is sent to the focused control, so the focus is put on the page's button.
        button->setFocus();
        // The call stands before "&& saved": the other way round, an earlier failure would skip
        // this picture. The same order is kept below.
        saved = SaveWithManual(window, &window, folder, page.name) && saved;
    }
    return saved;
}

// The history, its dialogs, and the run window "Pokaż" opens with its own.
bool SaveJournalWindows(TForm1& window, const QDir& folder)
{
    window.Journal().ActionHistoria->trigger();
    QApplication::processEvents();
    THistoryDialog* history = window.Journal().History();
    // The corrections, the note and "Pokaż" below all act on the selected run, so run 1 has to be
    // selected first.
    if (!history || !history->SelectRun(1))
        return Fail("the history did not open on the demonstration journal");
    bool saved = SaveWithManual(window, history, folder, "history");
    // This button opens a modal dialog and its click returns only after the dialog closes, so the
    // click is passed on as a function instead of being made here.
    saved = SaveModalWithManual(
                window, [history] { history->ButtonPopraw->click(); }, folder, "correction") &&
            saved;
    saved = SaveModalWithManual(
                window, [history] { history->ButtonPoprawDane->click(); }, folder, "facts-correction") &&
            saved;
    saved = SaveModalWithManual(
                window, [history] { history->ButtonUwaga->click(); }, folder, "note") &&
            saved;

    history->ButtonPokaz->click();
    QApplication::processEvents();
    auto* run = window.findChild<TRunWindow*>("RunWindow");
    if (!run)
        return Fail("Pokaż opened no run window");
    saved = SaveWithManual(window, run, folder, "run-window") && saved;
    saved = SaveModalWithManual(
                window, [run] { run->Ocena->ButtonOcen->click(); }, folder, "reassess") &&
            saved;
    saved = SaveModalWithManual(
                window, [run] { run->ButtonDrukuj->click(); }, folder, "print") &&
            saved;
    // The progress window and the sheet are opened from the run window, which therefore stays open
    // until both are done.
    run->ButtonPrzebieg->click();
    QApplication::processEvents();
    saved = SaveWithManual(window, window.findChild<TProgressWindow*>("ProgressWindow"), folder, "progress") && saved;
    window.findChild<TProgressWindow*>("ProgressWindow")->close();
    run->ButtonKarta->click();
    QApplication::processEvents();
    auto* sheet = window.findChild<TExaminationWindow*>("ExaminationWindow");
    // A sheet that did not open arrives as null and is reported by SaveWithManual; only the close
    // needs its own check.
    saved = SaveWithManual(window, sheet, folder, "examination") && saved;
    if (sheet)
        sheet->close();
    run->close();
    history->close();
    return saved;
}

}  // namespace

void BecomeDemonstrationStation()
{
    // Saving replaces the stored station identity, so it has to happen before the windows decide
    // what this station may do.
    DemonstrationStation.Save();
}

bool SaveWithManual(TForm1& window, QWidget* shown, const QDir& folder, const QString& name)
{
    // Callers may pass the result of a failed search directly: null becomes a reported failure.
    if (!shown)
        return Fail(QString("%1: the window did not open").arg(name));
    QWidget* top = shown->window();
    PressF1(top);
    TManualWindow* manual = window.Help().Manual();
    if (!manual || !manual->isVisible())
        return Fail(QString("%1: F1 opened no manual").arg(name));
    // What the window names, whatever control had the focus.
    const QString expected = HelpSection(top);
    const QString opened = manual->Browser->source().fragment();
    const QString file = folder.filePath(QString("f1-%1.png").arg(name));
    // For the manual's own picture the window and the manual are the same, so it is grabbed once
    // instead of being set beside itself.
    const QPixmap picture = top == manual ? manual->grab() : Beside(top->grab(), manual->grab());
    // The picture is written before the sections are compared, so a mismatch still leaves a file
    // to look at.
    if (!picture.save(file))
        return Fail(QString("cannot write %1").arg(file));
    QTextStream(stdout) << file << ": " << opened << "\n";
    if (opened != expected)
        return Fail(
            QString("%1: the manual opened at \"%2\", the window's section is \"%3\"").arg(name, opened, expected));
    return true;
}

bool SaveModalWithManual(TForm1& window, const std::function<void()>& open, const QDir& folder, const QString& name)
{
    bool opened = false;
    bool saved = false;
    // Ends with this call: a dialog that never opened leaves no step behind.
    QObject step;
    // open() blocks in the dialog's event loop, so the work is queued first; a zero timer fires
    // once that loop runs. The locals captured by reference are still alive then, because open()
    // has not returned.
    QTimer::singleShot(0, &step, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        // Without a modal dialog opened stays false, which is reported after open() returns.
        if (!dialog)
            return;
        opened = true;
        saved = SaveWithManual(window, dialog, folder, name);
        // Closing ends the dialog's loop and lets open() return.
        dialog->close();
    });
    open();
    return opened ? saved : Fail(QString("%1: no dialog opened").arg(name));
}

bool SaveHelpPictures(TForm1& window, const QDir& folder)
{
    // The first result starts the flag; every later step runs whatever it holds.
    bool saved = SaveMainWindowPages(window, folder);
    saved = SaveJournalWindows(window, folder) && saved;
    saved = SaveModalWithManual(
                window, [&window] { window.Journal().ActionOperator->trigger(); }, folder, "operator") &&
            saved;

    // These windows are opened by an action that returns at once, so the events are processed
    // before the window is fetched and it is closed here explicitly.
    window.Assessment().ActionNormy->trigger();
    QApplication::processEvents();
    saved = SaveWithManual(window, window.Assessment().NormsDialog(), folder, "norms") && saved;
    window.Assessment().NormsDialog()->close();

    window.Thresholds().ActionProgi->trigger();
    QApplication::processEvents();
    saved = SaveWithManual(window, window.Thresholds().Dialog(), folder, "thresholds") && saved;
    window.Thresholds().Dialog()->close();

    // Before the laboratory is set: the summary is of the laboratory's runs once it is.
    window.Journal().Progress->ActionZestawienie->trigger();
    QApplication::processEvents();
    saved = SaveWithManual(window, window.Journal().Progress->Summary(), folder, "summary") && saved;
    window.Journal().Progress->Summary()->close();

    window.About().ActionOProgramie->trigger();
    QApplication::processEvents();
    saved = SaveWithManual(window, window.About().Dialog(), folder, "about") && saved;
    window.About().Dialog()->close();

    saved = SaveLabHelpPictures(window, folder) && saved;
    // The manual comes last: by now earlier steps have opened it, and F1 is pressed in the manual
    // itself.
    return SaveWithManual(window, window.Help().Manual(), folder, "manual") && saved;
}
