#pragma once

#include "platform/midi/midiinput.h"

#include <QtGlobal>
#include <optional>

// A note-on or control change as the MIDI actions and carts see it. MIDI
// keys hold note and controller numbers as `code`, data1 + 1000, so a note
// and a controller of the same number hit the same key.
struct MidiMessage {
    enum class Kind { Note, Controller };

    Kind kind = Kind::Note;
    qint64 channel = 0; // 0 to 15, the channel musicians call 1 is 0
    qint64 data1 = 0; // note or controller number
    qint64 data2 = 0; // velocity or controller value
    qint64 code = 1000;

    // Nothing for every other message type: note-off, pressure, program
    // change, pitch bend and system messages have no action.
    static std::optional<MidiMessage> decode(const MidiInput::Event& event);
    // An event as the racks are handed it, its type no longer known.
    static MidiMessage of(qint64 data1, qint64 data2, qint64 channel);

    // A note-on with velocity 0 ends a note and a controller at 0 is at
    // rest: they only set volumes, they never trigger.
    bool triggers() const { return data2 > 0; }

    // An application or rack action: any negative channel setting stands
    // for every channel.
    bool hitsAction(qint64 key, qint64 channelSetting) const;
    // A cart: only -1, an empty channel field, stands for every channel.
    bool hitsCart(qint64 key, qint64 channelSetting) const;
};
