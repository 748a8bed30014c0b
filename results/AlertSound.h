#pragma once

#include <QObject>
#include <functional>

#include "WorkerThread.h"

class TSoundPlayer;

// The end-of-run alert. The X bell is muted on most desktops and never reaches Wayland,
// while the operator relies on the alert while watching the subject, so the desktop's
// sound-theme event "complete" is played through libcanberra. It plays on a thread of
// its own: a sound server that is slow or missing never stalls the window. Where no
// sound can be played, the fallback runs instead, on the thread that made the alert
// (the bell, on the window's thread).
class TAlertSound {
public:
    using TFallback = std::function<void()>;

    explicit TAlertSound(TFallback fallback = RingBell);
    ~TAlertSound();
    TAlertSound(const TAlertSound&) = delete;
    TAlertSound& operator=(const TAlertSound&) = delete;

    void Play();

    // QApplication::beep.
    static void RingBell();

private:
    const TFallback FFallback;
    // The fallback runs through it.
    QObject FCaller;
    TWorkerThread FThread;
    // On the thread, which deletes it at its end.
    TSoundPlayer* const FPlayer;
};
