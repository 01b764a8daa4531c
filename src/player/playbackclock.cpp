#include "player/playbackclock.h"

#include <QDeadlineTimer>

namespace {
const PlaybackClock systemClock;
const PlaybackClock* installed = nullptr;
}

QDateTime PlaybackClock::currentDateTime() const
{
    return QDateTime::currentDateTime();
}

qint64 PlaybackClock::microsecondCounter() const
{
    // A deadline of zero is "now" on the monotonic clock the system started.
    return QDeadlineTimer(0, Qt::PreciseTimer).deadlineNSecs() / 1000;
}

const PlaybackClock& PlaybackClock::current()
{
    return installed ? *installed : systemClock;
}

void PlaybackClock::install(const PlaybackClock* clock)
{
    installed = clock;
}
