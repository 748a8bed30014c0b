// Putting a received result in front of the operator.

#include <QApplication>
#include <QPointer>
#include <QThread>
#include <cmath>

#include "AlertSound.h"
#include "ProgrammeCounts.h"
#include "Protocol.h"
#include "Session.h"
#include "UnitForm.h"

// The signal goes out first, so directly connected slots have run before FillResults reads the
// session's table. The programme is read before SetWaiting(false) tells the session that the wait
// has ended, and the summary labels appear after the bars behind them are visible again.
void TForm1::ShowResults(const TTestResults& results)
{
    emit ResultsReceived(results);
    FillResults(results);
    const int programme = FSession->RunProgramme();
    SetWaiting(false);
    ShowSummary(programme);

    // Other handlers run while the attention steps pump events; the window may even be
    // gone when they return.
    QPointer<TForm1> alive(this);
    DrawAttention();
    if (alive)
        BtnWYN->setEnabled(true);
}

// Times and statistics come from the session's table, the counts from results; the control page's
// labels copy their text from the results page.
void TForm1::FillResults(const TTestResults& results)
{
    const TShownTable& table = FSession->Table();
    StringGridWYN->ShowTimes(table.Times);
    LabelMaxCzas->setText(table.Longest);
    LabelMinCzas->setText(table.Shortest);
    LabelSredCzas->setText(table.Mean);

    LabelBledy2->setText(QString::number(results.ErrorCount));
    LabelBledy->setText(LabelBledy2->text());
    LabelPoprawn2->setText(QString::number(results.CorrectCount));
    LabelPoprawn->setText(LabelPoprawn2->text());
    LabelCzas2->setText(QString::number(results.TotalTime));
    LabelCzas->setText(LabelCzas2->text());
}

// showIf only shows: a pair left visible by an earlier call stays until HideSummary hides it.
void TForm1::ShowSummary(int programme)
{
    const TProgrammeCounts counts = CountsOfProgramme(programme);
    const auto showIf = [](bool shown, QLabel* name, QLabel* value) {
        if (shown) {
            name->show();
            value->show();
        }
    };
    showIf(counts.Time, LabelCzasL, LabelCzas);
    showIf(counts.Errors, LabelBledyL, LabelBledy);
    showIf(counts.Correct, LabelPoprawnL, LabelPoprawn);
}

void TForm1::DrawAttention()
{
    QPointer<TForm1> alive(this);
    // A pumped event may delete the window, so alive is tested before repaint and handed back; on
    // false the caller must return without touching a member.
    const auto repaintAndPump = [&] {
        if (alive)
            repaint();
        QCoreApplication::processEvents();
        return bool(alive);
    };

    if (isMinimized())
        showNormal();
    if (!repaintAndPump())
        return;
    setWindowState(windowState() & ~Qt::WindowMinimized);
    if (!repaintAndPump())
        return;
    show();
    raise();
    activateWindow();
    if (!repaintAndPump())
        return;
    Pause(100);
    if (!alive)
        return;

    QWidget* background = centralWidget();
    const QPalette normal = background->palette();
    QPalette yellow = normal;
    yellow.setColor(QPalette::Window, QColor(255, 255, 0));
    background->setAutoFillBackground(true);
    background->setPalette(yellow);
    if (!repaintAndPump())
        return;
    FAlertSound->Play();
    Pause(300);
    if (!alive)
        return;
    background->setPalette(normal);
    repaintAndPump();
}

void TForm1::Pause(int ms)
{
    // 100 ms gives 5 slices and 300 ms gives 15; a fraction is rounded, so 30 ms gives 2. The time
    // spent on events comes on top.
    const auto slices = static_cast<int>(std::nearbyint(ms / 20.0));
    for (int i = 0; i < slices; ++i) {
        QThread::msleep(20);
        QCoreApplication::processEvents();
    }
}
