#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

struct ca_context;

// The end-of-run alert. The X bell is muted on most desktops and never reaches Wayland,
// while the operator relies on the alert while watching the subject, so the desktop's
// sound-theme event "complete" is played through libcanberra. It plays on a thread of
// its own: a sound server that is slow or missing never stalls the window. Where no
// sound can be played, the fallback runs instead (the bell, on the window's thread).
class TAlertSound {
public:
    using TFallback = std::function<void()>;

    explicit TAlertSound(TFallback fallback = RingBell);
    ~TAlertSound();
    TAlertSound(const TAlertSound&) = delete;
    TAlertSound& operator=(const TAlertSound&) = delete;

    void Play();

    // QApplication::beep, queued to the application's thread.
    static void RingBell();

private:
    void Serve();
    bool PlayEvent();

    TFallback FFallback;
    ca_context* FContext = nullptr;  // the sound thread's alone
    std::mutex FMutex;
    std::condition_variable FWake;
    int FPending = 0;
    bool FQuit = false;
    std::thread FThread;
};
