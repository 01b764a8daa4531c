/*
 * Reads the process's soft limit on open descriptors and raises it as far as the hard limit
 * allows.
 */
#include "platform/os/openfilelimit.h"

#include <sys/resource.h>

unsigned long long OpenFileLimit::raiseToHard()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    if (limit.rlim_cur != limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        // `limit` takes the raised value only when the system accepts it; after a refusal the old
        // one is returned.
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    return (unsigned long long)limit.rlim_cur;
}

unsigned long long OpenFileLimit::current()
{
    rlimit limit{};
    return getrlimit(RLIMIT_NOFILE, &limit) == 0 ? (unsigned long long)limit.rlim_cur : 0;
}
