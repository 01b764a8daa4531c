/*
 * Polls the current entry's player on each timer tick while the list plays, and does nothing
 * otherwise.
 */
#include "playlist/playlistqtidlethread.h"

#include "playlist/playlistwindow.h"

PlaylistQTIdleThread::PlaylistQTIdleThread(QObject* parent) : PeriodicTask(parent) {}

void PlaylistQTIdleThread::Action()
{
    setInterval(periodMs);
    if (!wind || !wind->playing)
        return;
    if (PlaylistPlayer* movie = wind->movieAt(wind->currentTrack))
        movie->Poll();
}
