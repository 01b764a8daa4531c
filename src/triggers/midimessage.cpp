/*
 * Splits a MIDI status byte into type and channel and compares the message with the keys set for
 * actions and carts.
 */
#include "triggers/midimessage.h"

namespace {
constexpr int noteOn = 9;
constexpr int controlChange = 11;
} // namespace

std::optional<MidiMessage> MidiMessage::decode(const MidiInput::Event& event)
{
    // The high four bits are the type, the low four the channel: status 146 gives type 9 and
    // channel 146 - 144 = 2.
    const int type = event.status / 16;
    if (type != noteOn && type != controlChange)
        return std::nullopt;
    MidiMessage message = of(event.data1, event.data2, event.status - 16 * type);
    message.kind = type == noteOn ? Kind::Note : Kind::Controller;
    return message;
}

MidiMessage MidiMessage::of(qint64 data1, qint64 data2, qint64 channel)
{
    MidiMessage message;
    message.channel = channel;
    message.data1 = data1;
    message.data2 = data2;
    message.code = data1 + 1000;
    return message;
}

bool MidiMessage::hitsAction(qint64 key, qint64 channelSetting) const
{
    return key == code && (channelSetting < 0 || channelSetting == channel);
}

bool MidiMessage::hitsCart(qint64 key, qint64 channelSetting) const
{
    return key == code && (channelSetting == -1 || channelSetting == channel);
}
