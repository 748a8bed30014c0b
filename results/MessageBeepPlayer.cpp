#include "SoundPlayer.h"

#include <windows.h>

// Windows plays the sound the operator's sound scheme gives the default beep; it has no
// context to keep.
TSoundPlayer::~TSoundPlayer() = default;

bool TSoundPlayer::Play()
{
    return MessageBeep(0) != FALSE;
}
