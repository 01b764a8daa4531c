#include "common/monotonicclock.h"

#include <QDeadlineTimer>

double MonotonicClock::nowSeconds() const
{
    // A deadline of zero is "now" on the system's monotonic clock.
    return double(QDeadlineTimer(0, Qt::PreciseTimer).deadlineNSecs()) / 1e9;
}
