/*
 * Reads and sets the soft limit on descriptors, and closes raw ones.
 */
#include "platform/os/openfiles.h"

#include <algorithm>
#include <sys/resource.h>
#include <unistd.h>

namespace {
constexpr qint64 usualLimit = 1024;
}

qint64 OpenFiles::limit()
{
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY)
        return usualLimit;
    return qint64(files.rlim_cur);
}

bool OpenFiles::setLimit(qint64 soft)
{
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0)
        return false;
    // Only the soft value changes, so a lowered limit can be raised again later. With a hard limit
    // of 1024, asking for 4096 sets 1024.
    files.rlim_cur = files.rlim_max == RLIM_INFINITY ? rlim_t(soft) : std::min(rlim_t(soft), files.rlim_max);
    return ::setrlimit(RLIMIT_NOFILE, &files) == 0;
}

void OpenFiles::close(qintptr descriptor)
{
    ::close(int(descriptor));
}
