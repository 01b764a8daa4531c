#include "player/playerfinishreceiver.h"

#include "player/mymovieclass.h"

void PlayerFinishReceiver::audioPlayerDidFinishPlaying(const AudioPlayer* finished, bool)
{
    if (!finished)
        return;
    for (MyMovieClass* movie : MyMovieClass::existing()) {
        if (movie->player.get() == finished) {
            movie->isDone = true;
            return;
        }
    }
}
