/*
 * Gives the same two fixed devices on each call, told apart by uid.
 */
#include "platform/audio/offlineoutputbackend.h"

QList<AudioDevice> OfflineOutputBackend::devices() const
{
    return {{QStringLiteral("Offline Output A"), QStringLiteral("offline-a")},
            {QStringLiteral("Offline Output B"), QStringLiteral("offline-b")}};
}
