#include "triggers/triggerservices.h"

#include "platform/midi/portmidiinput.h"
#include "platform/volume/pulsesystemvolume.h"

namespace {
MidiInput* replacementInput = nullptr;
SystemVolume* replacementVolume = nullptr;
}

MidiInput& TriggerServices::midiInput()
{
    if (replacementInput)
        return *replacementInput;
    static PortMidiInput production;
    return production;
}

void TriggerServices::setMidiInput(MidiInput* input)
{
    replacementInput = input;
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
