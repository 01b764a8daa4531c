/*
 * Sets its period anew on each run, then polls the current track's player if the playlist is
 * playing.
 */
#include "playlist/playlistentrypoll.h"

#include "playlist/playlistwindow.h"

PlaylistEntryPoll::PlaylistEntryPoll(QObject* parent) : PeriodicTask(parent) {}

void PlaylistEntryPoll::Action()
{
    setInterval(periodMs);
    if (!wind || !wind->playing)
        return;
    if (PlaylistPlayer* movie = wind->movieAt(wind->currentTrack))
        movie->Poll();
}
