#pragma once

#include <QDateTime>
#include <QtGlobal>

// The time of day and the microsecond counter that plays, the played-files log
// and reload copies are stamped with: the system clock, which App hands out;
// tests give it one they set by hand.
class PlaybackClock {
public:
    virtual ~PlaybackClock() = default;

    // Local wall-clock date and time.
    virtual QDateTime currentDateTime() const;
    // Microseconds since the system started; never jumps with the time of day.
    virtual qint64 microsecondCounter() const;
};
