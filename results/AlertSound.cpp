#include "AlertSound.h"

#include <QApplication>
#include <QMetaObject>
#include <canberra.h>

TAlertSound::TAlertSound(TFallback fallback) : FFallback(std::move(fallback)), FThread([this] { Serve(); }) {}

TAlertSound::~TAlertSound()
{
    {
        std::lock_guard lock(FMutex);
        FQuit = true;
    }
    FWake.notify_all();
    FThread.join();
}

void TAlertSound::Play()
{
    {
        std::lock_guard lock(FMutex);
        ++FPending;
    }
    FWake.notify_all();
}

void TAlertSound::RingBell()
{
    QMetaObject::invokeMethod(qApp, [] { QApplication::beep(); }, Qt::QueuedConnection);
}

void TAlertSound::Serve()
{
    std::unique_lock lock(FMutex);
    for (;;) {
        FWake.wait(lock, [this] { return FQuit || FPending > 0; });
        if (FQuit)
            break;
        --FPending;
        lock.unlock();
        if (!PlayEvent())
            FFallback();
        lock.lock();
    }
    lock.unlock();
    // Destroying the context cuts a sound still playing; the window is closing anyway.
    if (FContext)
        ca_context_destroy(FContext);
}

bool TAlertSound::PlayEvent()
{
    if (!FContext) {
        if (ca_context_create(&FContext) != CA_SUCCESS)
            return false;
        ca_context_change_props(FContext, CA_PROP_APPLICATION_NAME, "Velmora", CA_PROP_APPLICATION_ID, "velmora",
                                nullptr);
        if (ca_context_open(FContext) != CA_SUCCESS) {
            // Opened again at the next alert: a sound server may have started meanwhile.
            ca_context_destroy(FContext);
            FContext = nullptr;
            return false;
        }
    }
    return ca_context_play(FContext, 0, CA_PROP_EVENT_ID, "complete", CA_PROP_EVENT_DESCRIPTION, "Wyniki odebrane",
                           nullptr) == CA_SUCCESS;
}
