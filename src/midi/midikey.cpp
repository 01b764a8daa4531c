/*
 * Converts MIDI triggers between their stored numbers and the text of the edit fields, with empty
 * text standing for no value.
 */
#include "midi/midikey.h"

#include "common/numberparser.h"

namespace {

constexpr qint64 noteBase = 1000;
constexpr qint64 storedLow = -32768;
constexpr qint64 storedHigh = 32767;

qint64 stored(const QString& text, double offset)
{
    if (text.isEmpty())
        return MidiKey::none;
    // The sum is clamped, not the typed number: note 60 is stored as 1060, while 40000 becomes
    // 41000 and is held to 32767.
    return NumberParser::clampToInteger(NumberParser::toDouble(text) + offset, storedLow, storedHigh);
}

} // namespace

QString MidiKey::noteText(qint64 noteValue)
{
    return noteValue < noteBase ? QString() : QString::number(noteValue - noteBase);
}

QString MidiKey::channelText(qint64 channelValue)
{
    return channelValue < 0 ? QString() : QString::number(channelValue + 1);
}

qint64 MidiKey::noteValue(const QString& text)
{
    return stored(text, double(noteBase));
}

qint64 MidiKey::channelValue(const QString& text)
{
    return stored(text, -1.0);
}
