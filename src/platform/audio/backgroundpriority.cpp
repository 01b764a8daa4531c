#include "platform/audio/backgroundpriority.h"

#include <sys/resource.h>
#include <unistd.h>
#include <utility>

void BackgroundPriority::lowerCurrentThread()
{
    thread_local bool lowered = false;
    if (std::exchange(lowered, true))
        return;
    // On Linux the nice value belongs to each thread: this one alone goes down.
    setpriority(PRIO_PROCESS, id_t(gettid()), Niceness);
}
