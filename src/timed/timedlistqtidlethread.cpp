/*
 * Runs the movie poll for the active entries of one playlist window, and does nothing once that
 * window is gone.
 */
#include "timed/timedlistqtidlethread.h"

#include "player/mymovieclass.h"
#include "timed/timedstartwindow.h"

void TimedlistQTIdleThread::Action()
{
    setInterval(pollPeriodMs);
    if (!wind)
        return;
    for (TimedEntry& entry : wind->entries)
        if (entry.movie && entry.movie->Active())
            entry.movie->MoviePoll();
}
