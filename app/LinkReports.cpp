// What the reader hands over to the window: a frame, a damaged reception, a dead line.

#include <QMessageBox>

#include "Seriall_Unit.h"
#include "UnitForm.h"

namespace {

void Tell(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, "Velmora", text, QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace

void TForm1::FrameArrived(const QByteArray& frame, const TTestResults& results)
{
    emit FrameReceived(frame, results);
    ShowResults(results);
}

// The run is not ended here: the apparatus is reset by NOWY, as after any run.
void TForm1::DamagedArrived(const QByteArray& bytes, quint64 received)
{
    emit DamagedReceived(bytes);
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
    Tell(this, "Połączenie z portem " + FSerial->PortName() +
                   " zostało utracone.\nSprawdź kabel i wybierz port ponownie z menu \" Port COM\".");
}
