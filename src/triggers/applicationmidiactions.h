#pragma once

#include <optional>

class App;
struct MidiMessage;

// What one MIDI event does at the application level: switching racks and
// setting the system output volume. An event any of them takes goes no
// further; one event may take several, in the order of the fields.
struct ApplicationMidiActions {
    bool nextRack = false;
    bool previousRack = false;
    std::optional<double> rackVolume; // 0 to 1

    bool taken() const { return nextRack || previousRack || rackVolume.has_value(); }

    static ApplicationMidiActions of(const App& app, const MidiMessage& message);
};
