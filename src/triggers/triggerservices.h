#pragma once

#include <functional>

class MidiInput;
class SystemVolume;
struct MidiMessage;

// The platform services the MIDI and remote triggers use, held here until
// the application object holds them itself. Production implementations
// are made on first use; tests put fakes in their place.
class TriggerServices {
public:
    static MidiInput& midiInput();
    // nullptr goes back to the production input.
    static void setMidiInput(MidiInput* input);

    // Receives each note-on and control change that no application-level
    // MIDI action took, to be applied to every rack window. Empty until the
    // rack windows register.
    using RackMidiHandler = std::function<void(const MidiMessage&)>;
    static void setRackMidiHandler(RackMidiHandler handler);
    static void sendToRacks(const MidiMessage& message);

    // The operating system's output volume.
    static SystemVolume& systemVolume();
    // nullptr goes back to the production volume.
    static void setSystemVolume(SystemVolume* volume);
};
