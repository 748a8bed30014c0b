// The operator's choices and the three commands that drive the apparatus.

#include <QAction>

#include "Protocol.h"
#include "ReadCom.h"
#include "Seriall_Unit.h"
#include "Session.h"
#include "UnitForm.h"

void TForm1::EnableTempoChoice(bool Value)
{
    for (QWidget* button : {RB_TEMP30, RB_TEMP50, RB_TEMP70, RB_TEMP90})
        button->setEnabled(Value);
}

void TForm1::EnableLayoutChoice(bool Value)
{
    RBLosLos->setEnabled(Value);
    RBLosStaly->setEnabled(Value);
}

void TForm1::EnableCountChoice(bool Value)
{
    for (QWidget* button : {RB_BODZ49, RB_BODZ73, RB_BODZ98})
        button->setEnabled(Value);
}

void TForm1::RB_PR1Click()
{
    EnableTempoChoice(true);
    EnableLayoutChoice(true);
    EnableCountChoice(true);
}

void TForm1::RB_PR2Click()
{
    EnableTempoChoice(false);
    EnableLayoutChoice(true);
    EnableCountChoice(true);
}

void TForm1::RB_PR3Click()
{
    EnableTempoChoice(false);
    EnableLayoutChoice(false);
    EnableCountChoice(false);
}

// The option groups are disabled while a run is awaited, so during one this is the
// programme that was checked at START.
int TForm1::CheckedProgramme() const
{
    return RB_PR1->isChecked() ? 1 : RB_PR2->isChecked() ? 2 : RB_PR3->isChecked() ? 3 : 0;
}

// The selected button of each group, disabled ones included.
TTestSettings TForm1::SelectedSettings() const
{
    TTestSettings settings;
    settings.Programme = RB_PR3->isChecked() ? 3 : RB_PR2->isChecked() ? 2 : 1;
    settings.Tempo = RB_TEMP90->isChecked() ? 90 : RB_TEMP70->isChecked() ? 70 : RB_TEMP50->isChecked() ? 50 : 30;
    settings.Hand = RBLewa->isChecked() ? THand::Left : THand::Right;
    settings.Layout = RBLosLos->isChecked() ? TLayout::Random : TLayout::Fixed;
    settings.Stimuli = RB_BODZ98->isChecked() ? 98 : RB_BODZ73->isChecked() ? 73 : 49;
    return settings;
}

void TForm1::ButtonPrzeslijClick()
{
    BtnWYN->setEnabled(false);
    BtnWYK->setEnabled(false);
    FSerial->SendByte(CMD_RESET);
    HideSummary();
    const TTestSettings settings = SelectedSettings();
    FSession->SettingsSent(settings);
    const TSettingsBytes bytes = EncodeSettings(settings);
    FSerial->SendByte(bytes[0]);
    FSerial->SendByte(bytes[1]);
}

void TForm1::ButtonStartClick()
{
    // One reader at a time: one that still runs (a port was picked during its run,
    // which enabled START again) ends before the buffer is reset for the new one.
    StopReader();

    BtnWYN->setEnabled(false);
    SetWaiting(true);
    HideSummary();
    FSerial->ResetFrame();
    // Whatever came before START (a frame of a run the console stopped waiting for, line
    // noise) cannot be this run's result.
    FSerial->DiscardInput();
    FSerial->SendByte(CMD_START);
    FSerial->FStop = false;
    // Focus left on a disabled button would pass to NOWY, and a stray Space would end
    // the run; the navigation column is a harmless place for it. The window's own focus
    // widget decides, also while another window is the active one (hasFocus() is then
    // false, but disabling START still hands the window's focus on to NOWY).
    if (focusWidget() == ButtonStart || focusWidget() == ButtonPrzeslij)
        BtnSTER->setFocus();
    ButtonPrzeslij->setEnabled(false);
    ButtonStart->setEnabled(false);
    FReader = std::make_unique<TReadCom>(*FSerial);
    FReader->Start();
}

void TForm1::NOWYClick()
{
    BtnWYN->setEnabled(false);
    SetWaiting(false);
    FSerial->SendByte(CMD_RESET);
    ButtonPrzeslij->setEnabled(true);
    ButtonStart->setEnabled(true);
    FSerial->RequestStop();
    FSession->ApparatusReset();
}

void TForm1::PortItemClick(QAction* item)
{
    item->setChecked(true);
    if (!FSerial->OpenPort(item->text(), true))
        FSerial->DisablePortItem(item);
}
