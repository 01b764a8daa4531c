#include "platform/audio/realtimepriority.h"

#include <algorithm>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <utility>

void RealtimePriority::raiseCurrentThread()
{
    thread_local bool tried = false;
    if (std::exchange(tried, true))
        return;
    rlimit limit{};
    int priority = Wanted;
    // An unprivileged user may go up to the soft limit; a privileged one is
    // refused nothing, and the call says so.
    if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur > 0)
        priority = std::min<int>(Wanted, int(limit.rlim_cur));
    const sched_param parameter{std::clamp(priority, sched_get_priority_min(SCHED_FIFO), sched_get_priority_max(SCHED_FIFO))};
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameter);
}
