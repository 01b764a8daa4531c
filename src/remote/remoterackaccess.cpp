/*
 * Holds the one process-wide pointer to the rack access; it starts null and is not owned here.
 */
#include "remote/remoterackaccess.h"

namespace {
RemoteRackAccess*& installedAccess()
{
    static RemoteRackAccess* access = nullptr;
    return access;
}
} // namespace

RemoteRackAccess* remoteRackAccess()
{
    return installedAccess();
}

void setRemoteRackAccess(RemoteRackAccess* access)
{
    installedAccess() = access;
}
