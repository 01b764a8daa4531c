#pragma once

#include <QDateTime>
#include <QtGlobal>

// The time of day and the microsecond counter that plays, the played-files log
// and reload copies are stamped with. The system clock serves unless a test
// installs its own.
class PlaybackClock {
public:
    virtual ~PlaybackClock() = default;

    // Local wall-clock date and time.
    virtual QDateTime currentDateTime() const;
    // Microseconds since the system started; never jumps with the time of day.
    virtual qint64 microsecondCounter() const;

    static const PlaybackClock& current();
    // Makes `clock` the current clock; null restores the system clock.
    static void install(const PlaybackClock* clock);
};
