// Putting a received result in front of the operator.

#include <QApplication>
#include <QPointer>
#include <QThread>
#include <cmath>

#include "AlertSound.h"
#include "Protocol.h"
#include "Session.h"
#include "TimeText.h"
#include "UnitForm.h"

namespace {

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

QString SummaryText(TTimePair pair)
{
    return Text(TimeOrBlank(PairText(pair)));
}

}  // namespace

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

void TForm1::FillResults(const TTestResults& results)
{
    // Times holds at most the 98 records a frame has room for.
    const int rows = int(results.Times.size());
    StringGridWYN->SetRowCount(rows + 1);
    for (int k = 1; k <= rows; ++k) {
        const TTimePair pair = results.Times[std::size_t(k - 1)];
        StringGridWYN->SetCell(0, k, QString::number(k));
        StringGridWYN->SetCell(1, k, pair.HasStimulusTime() ? Text(PairText(pair)) : Text(std::string(NoStimulusTimeText)));
    }

    LabelMaxCzas->setText(SummaryText(results.LongestTime));
    LabelMinCzas->setText(SummaryText(results.ShortestTime));
    LabelSredCzas->setText(SummaryText(results.MeanTime));

    LabelBledy2->setText(QString::number(results.ErrorCount));
    LabelBledy->setText(LabelBledy2->text());
    LabelPoprawn2->setText(QString::number(results.CorrectCount));
    LabelPoprawn->setText(LabelPoprawn2->text());
    LabelCzas2->setText(QString::number(results.TotalTime));
    LabelCzas->setText(LabelCzas2->text());
}

void TForm1::BringBack(const TJournalRun& run)
{
    HideSummary();
    FillResults(*run.Results);
    // The programme the apparatus ran; the buttons of the control page stay as they are.
    ShowSummary(run.Settings ? run.Settings->Programme : CheckedProgramme());
    BtnWYN->setEnabled(true);
}

void TForm1::ShowSummary(int programme)
{
    if (programme == 1) {
        LabelPoprawnL->show();
        LabelPoprawn->show();
    } else if (programme == 2) {
        LabelCzasL->show();
        LabelBledyL->show();
        LabelCzas->show();
        LabelBledy->show();
    } else if (programme == 3) {
        LabelBledyL->show();
        LabelPoprawnL->show();
        LabelBledy->show();
        LabelPoprawn->show();
    }
}

void TForm1::DrawAttention()
{
    QPointer<TForm1> alive(this);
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
    const auto slices = static_cast<int>(std::nearbyint(ms / 20.0));
    for (int i = 0; i < slices; ++i) {
        QThread::msleep(20);
        QCoreApplication::processEvents();
    }
}
