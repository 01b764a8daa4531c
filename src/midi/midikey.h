#pragma once

#include <QString>
#include <QtGlobal>

// How the application's MIDI actions hold their triggers and how the MIDI
// window shows them. A note value is data1 + 1000, -999 for none; a channel
// value is the channel 0 to 15, any negative value standing for every channel.
// The preferences file keeps both as 16-bit integers, so what a field stores
// is held to that range: a value outside it would come back as another value,
// possibly a live trigger, after a restart.
namespace MidiKey {

constexpr qint64 none = -999;

// Decimal text of the note number, empty for a value below 1000.
QString noteText(qint64 noteValue);
// Decimal text of the channel as musicians count it (1 to 16), empty for any channel.
QString channelText(qint64 channelValue);

// Empty text is no trigger; anything else is its leading number + 1000, cut toward zero.
qint64 noteValue(const QString& text);
// Empty text is any channel; anything else is its leading number - 1, cut toward zero.
qint64 channelValue(const QString& text);

} // namespace MidiKey
