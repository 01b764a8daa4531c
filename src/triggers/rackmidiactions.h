#pragma once

#include <QtGlobal>

class RackWindow;
struct MidiMessage;

// What one note-on or control change that no application-level action took
// does in one rack: the volume of the playing carts, the rack-wide actions
// whose MIDI key it hits, and the hot-key action on every cart it triggers.
class RackMidiActions {
public:
    // data1 is the note or controller number, data2 the velocity or value,
    // channel 0 to 15.
    static void DoMidiNote(RackWindow& rack, qint64 data1, qint64 data2, qint64 channel);

private:
    static void DoRackActions(RackWindow& rack, const MidiMessage& message);
    static void TriggerCarts(RackWindow& rack, const MidiMessage& message);
};
