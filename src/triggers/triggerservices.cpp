/*
 * Returns the borrowed replacement while one is set, so its owner must clear it before destroying
 * it; otherwise one lazily built production volume.
 */
#include "triggers/triggerservices.h"

#include "platform/volume/pulsesystemvolume.h"

namespace {
SystemVolume* replacementVolume = nullptr;
}

SystemVolume& TriggerServices::systemVolume()
{
    if (replacementVolume)
        return *replacementVolume;
    static PulseSystemVolume production;
    return production;
}

void TriggerServices::setSystemVolume(SystemVolume* volume)
{
    replacementVolume = volume;
}
