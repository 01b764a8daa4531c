/*
 * Finds the wrapper by comparing player pointers over SoundPlayer::existing() and sets its isDone
 * flag.
 */
#include "player/playerfinishreceiver.h"

#include "player/soundplayer.h"

void PlayerFinishReceiver::playerFinished(const AudioPlayer* finished, bool)
{
    // A null pointer would match the first wrapper that has no player and mark it done.
    if (!finished)
        return;
    for (SoundPlayer* movie : SoundPlayer::existing()) {
        if (movie->player.get() == finished) {
            movie->isDone = true;
            return;
        }
    }
}
