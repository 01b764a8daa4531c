#include "common/monotonicclock.h"

#include <QDeadlineTimer>

namespace {
const MonotonicClock systemClock;
const MonotonicClock* installed = nullptr;
}

double MonotonicClock::nowSeconds() const
{
    // A deadline of zero is "now" on the system's monotonic clock.
    return double(QDeadlineTimer(0, Qt::PreciseTimer).deadlineNSecs()) / 1e9;
}

const MonotonicClock& MonotonicClock::current()
{
    return installed ? *installed : systemClock;
}

void MonotonicClock::install(const MonotonicClock* clock)
{
    installed = clock;
}
