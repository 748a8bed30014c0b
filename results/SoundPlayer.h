#pragma once

#include <QObject>

struct ca_context;

// The alert's worker, on the alert's own thread (TAlertSound): plays the desktop's
// sound-theme event "complete" through libcanberra. A context that cannot be made or
// opened is tried again at the next alert: a sound server may have started meanwhile.
// On Windows it plays MessageBeep's default sound instead (MessageBeepPlayer.cpp).
class TSoundPlayer : public QObject {
public:
    TSoundPlayer() = default;
    // Cuts a sound still playing; the window is closing anyway.
    ~TSoundPlayer() override;

    // False when no sound can be played.
    bool Play();

private:
    ca_context* FContext = nullptr;
};
