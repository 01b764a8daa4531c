#include "player/playbackclock.h"

#include <QDeadlineTimer>

QDateTime PlaybackClock::currentDateTime() const
{
    return QDateTime::currentDateTime();
}

qint64 PlaybackClock::microsecondCounter() const
{
    // A deadline of zero is "now" on the monotonic clock the system started.
    return QDeadlineTimer(0, Qt::PreciseTimer).deadlineNSecs() / 1000;
}
