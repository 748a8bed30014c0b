/*
 * Plays one event sound through a libcanberra context that is made on the first call, kept for
 * later ones and destroyed with the player.
 */
#include "SoundPlayer.h"

#include <canberra.h>

TSoundPlayer::~TSoundPlayer()
{
    if (FContext)
        ca_context_destroy(FContext);
}

bool TSoundPlayer::Play()
{
    if (!FContext) {
        if (ca_context_create(&FContext) != CA_SUCCESS)
            return false;
        ca_context_change_props(FContext, CA_PROP_APPLICATION_NAME, "Velmora", CA_PROP_APPLICATION_ID, "velmora",
                                nullptr);
        if (ca_context_open(FContext) != CA_SUCCESS) {
            // Back to null, so the next call starts over instead of playing on an unopened
            // context.
            ca_context_destroy(FContext);
            FContext = nullptr;
            return false;
        }
    }
    return ca_context_play(FContext, 0, CA_PROP_EVENT_ID, "complete", CA_PROP_EVENT_DESCRIPTION, "Wyniki odebrane",
                           nullptr) == CA_SUCCESS;
}
