/*
 * Hands the playing over to the player on its worker thread; if the player reports failure there,
 * the fallback is handed back through FCaller to the thread that made the alert.
 */
#include "AlertSound.h"

#include <QApplication>

#include "HandOver.h"
#include "SoundPlayer.h"

TAlertSound::TAlertSound(TFallback fallback) : FFallback(std::move(fallback)), FPlayer(new TSoundPlayer)
{
    FThread.Start(FPlayer);
}

TAlertSound::~TAlertSound() = default;

void TAlertSound::Play()
{
    HandOver(FPlayer, [player = FPlayer, caller = &FCaller, fallback = FFallback] {
        if (!player->Play())
            HandOver(caller, fallback);
    });
}

void TAlertSound::RingBell()
{
    QApplication::beep();
}
