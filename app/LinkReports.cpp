// Where the link reaches the window: the port menu's choices, the commands enabled by
// every open, and what the reader hands over (a frame, a damaged reception, a dead line).

#include <QMessageBox>

#include "Seriall_Unit.h"
#include "Session.h"
#include "UnitForm.h"

namespace {

void Tell(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, "Velmora", text, QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace

void TForm1::ConnectLink()
{
    connect(FSerial.get(), &TSeriall::PortItemClicked, this,
            [this](QAction* item) { TApplication::Guarded([&] { PortItemClick(item); }); });
    connect(FSerial.get(), &TSeriall::CommandsEnabled, this, &TForm1::EnableCommands);
    // The link emits these on this thread, handed over from the reader's.
    connect(FSerial.get(), &TSeriall::FrameArrived, this, [this](const QByteArray& frame, const TTestResults& results) {
        TApplication::Guarded([&] { FrameArrived(frame, results); });
    });
    connect(FSerial.get(), &TSeriall::DamagedArrived, this, [this](const QByteArray& bytes, quint64 received) {
        TApplication::Guarded([&] { DamagedArrived(bytes, received); });
    });
    connect(FSerial.get(), &TSeriall::LineLost, this,
            [this](unsigned openCount) { TApplication::Guarded([&] { LineLost(openCount); }); });
}

void TForm1::EnableCommands(bool enabled)
{
    for (QWidget* button : {ButtonPrzeslij, ButtonStart, NOWY})
        button->setEnabled(enabled);
}

void TForm1::FrameArrived(const QByteArray& frame, const TTestResults& results)
{
    // Recorded by the journal before it is presented.
    FSession->FrameReceived(frame, results, FSerial->PortName());
    ShowResults(results);
}

// The run is not ended here: the apparatus is reset by NOWY, as after any run.
void TForm1::DamagedArrived(const QByteArray& bytes, quint64 received)
{
    FSession->DamagedReceived(bytes, FSerial->PortName());
    Tell(this, QString("Aparat przesłał uszkodzone wyniki (odebranych bajtów: %1; żadna ramka wyników nie jest "
                       "poprawna).\n"
                       "Badanie trzeba powtórzyć. Przycisk NOWY zeruje aparat.")
                   .arg(received));
}

void TForm1::LineLost(unsigned openCount)
{
    if (!FSerial->CloseLostPort(openCount))
        return;
    // A reader started on the dead line (START whose byte the port refused) may not have
    // seen it hang up before the port was closed: it ends here instead of waiting on.
    FSerial->RequestStop();
    SetWaiting(false);
    FSession->LineLost(FSerial->PortName());
    Tell(this, "Połączenie z portem " + FSerial->PortName() +
                   " zostało utracone.\nSprawdź kabel i wybierz port ponownie z menu \" Port COM\".");
}
