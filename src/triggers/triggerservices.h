#pragma once

class MidiInput;
class SystemVolume;

// The platform services the MIDI and remote triggers use, held here until
// the application object holds them itself. Production implementations
// are made on first use; tests put fakes in their place.
class TriggerServices {
public:
    static MidiInput& midiInput();
    // nullptr goes back to the production input.
    static void setMidiInput(MidiInput* input);

    // The operating system's output volume.
    static SystemVolume& systemVolume();
    // nullptr goes back to the production volume.
    static void setSystemVolume(SystemVolume* volume);
};
