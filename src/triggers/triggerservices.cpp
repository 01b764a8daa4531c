#include "triggers/triggerservices.h"

#include "platform/midi/portmidiinput.h"
#include "platform/volume/pulsesystemvolume.h"
#include "triggers/midimessage.h"

namespace {
MidiInput* replacementInput = nullptr;
TriggerServices::RackMidiHandler rackHandler;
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

void TriggerServices::setRackMidiHandler(RackMidiHandler handler)
{
    rackHandler = std::move(handler);
}

void TriggerServices::sendToRacks(const MidiMessage& message)
{
    if (rackHandler)
        rackHandler(message);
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
