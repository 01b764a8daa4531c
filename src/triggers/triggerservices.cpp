#include "triggers/triggerservices.h"

#include "platform/midi/portmidiinput.h"
#include "triggers/midimessage.h"

namespace {
MidiInput* replacementInput = nullptr;
TriggerServices::RackMidiHandler rackHandler;
TriggerServices::OutputVolumeSetter volumeSetter;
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

void TriggerServices::setOutputVolumeSetter(OutputVolumeSetter setter)
{
    volumeSetter = std::move(setter);
}

void TriggerServices::setSystemVolume(double volume)
{
    if (volumeSetter)
        volumeSetter(volume);
}
