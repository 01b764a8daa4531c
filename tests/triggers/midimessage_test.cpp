/*
 * Tests a MIDI message from its raw bytes to the keys it matches. decode keeps note-on and control
 * change and drops other kinds; hitsAction and hitsCart then compare the resulting code and
 * channel with a stored key and channel setting.
 */
#include "triggers/midimessage.h"

#include <gtest/gtest.h>

namespace {
using Kind = MidiMessage::Kind;

// A raw message and its expected reading. The fields after kept are compared only when the message
// is kept.
struct DecodeCase {
    const char* name;
    int status, data1, data2;
    bool kept;
    Kind kind;
    qint64 channel, code;
    bool triggers;
};

struct MatchCase {
    const char* name;
    qint64 key, channelSetting;
    bool action, cart;
};
} // namespace

TEST(MidiMessage, DecodesNoteOnAndControlChangeOnly)
{
    // The upper half of the status byte is the kind and the lower half the channel, counted from
    // 0: 0x9F is a note-on with channel 15. The code is 1000 plus the first data byte, so 60
    // becomes 1060. A second data byte of 0 keeps the message but stops it from triggering.
    const DecodeCase cases[] = {
        {"note-on channel 1", 0x90, 60, 100, true, Kind::Note, 0, 1060, true},
        {"note-on channel 16", 0x9F, 0, 1, true, Kind::Note, 15, 1000, true},
        {"note-on velocity 0 is a note's end", 0x93, 127, 0, true, Kind::Note, 3, 1127, false},
        {"controller at its top", 0xB0, 7, 127, true, Kind::Controller, 0, 1007, true},
        {"controller at rest", 0xB5, 60, 0, true, Kind::Controller, 5, 1060, false},
        {"note-off", 0x80, 60, 64, false, {}, 0, 0, false},
        {"key pressure", 0xA0, 60, 64, false, {}, 0, 0, false},
        {"program change", 0xC2, 5, 0, false, {}, 0, 0, false},
        {"channel pressure", 0xD0, 64, 0, false, {}, 0, 0, false},
        {"pitch bend", 0xE1, 0, 64, false, {}, 0, 0, false},
        {"system exclusive", 0xF0, 0x7E, 0x7F, false, {}, 0, 0, false},
        {"clock", 0xF8, 0, 0, false, {}, 0, 0, false},
    };
    for (const DecodeCase& c : cases) {
        const std::optional<MidiMessage> message = MidiMessage::decode({c.status, c.data1, c.data2, 1234});
        ASSERT_EQ(message.has_value(), c.kept) << c.name;
        // A dropped message has no fields to compare, and reading them from the empty optional
        // would be undefined.
        if (!message)
            continue;
        EXPECT_EQ(message->kind, c.kind) << c.name;
        EXPECT_EQ(message->channel, c.channel) << c.name;
        EXPECT_EQ(message->data1, c.data1) << c.name;
        EXPECT_EQ(message->data2, c.data2) << c.name;
        EXPECT_EQ(message->code, c.code) << c.name;
        EXPECT_EQ(message->triggers(), c.triggers) << c.name;
    }
}

TEST(MidiMessage, ActionsTakeAnyNegativeChannelCartsOnlyMinusOne)
{
    const MidiMessage message = *MidiMessage::decode({0xB4, 60, 90, 0}); // controller 60, channel 5 shown
    // The message has code 1060 and channel 4. A setting of -5 or -999 therefore matches for an
    // action but not for a cart, which takes just -1 as any channel. The key has to be equal in
    // every case, so 60 without its 1000 fails.
    const MatchCase cases[] = {
        {"same channel", 1060, 4, true, true},
        {"other channel", 1060, 3, false, false},
        {"empty cart field", 1060, -1, true, true},
        {"empty action field", 1060, -999, true, false},
        {"other negative channel", 1060, -5, true, false},
        {"other number", 1061, -1, false, false},
        {"unset key", -999, -1, false, false},
        {"never assigned key", 0, 0, false, false},
        {"number without the offset", 60, -1, false, false},
    };
    for (const MatchCase& c : cases) {
        EXPECT_EQ(message.hitsAction(c.key, c.channelSetting), c.action) << c.name;
        EXPECT_EQ(message.hitsCart(c.key, c.channelSetting), c.cart) << c.name;
    }
}

TEST(MidiMessage, NoteAndControllerOfOneNumberHitTheSameKey)
{
    // Both give code 1060, because the kind is not part of the code; a key learned from a note
    // also answers to the controller of that number.
    const MidiMessage note = *MidiMessage::decode({0x90, 60, 1, 0});
    const MidiMessage controller = *MidiMessage::decode({0xB0, 60, 1, 0});
    EXPECT_TRUE(note.hitsAction(1060, 0));
    EXPECT_TRUE(controller.hitsAction(1060, 0));
}
