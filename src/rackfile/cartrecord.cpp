/*
 * Turns a cart's settings into the big-endian bytes of one rack record and back. The bytes carry
 * no field names, so ReadSettings and ReadLaterSettings must take each value in the order and
 * width in which WriteSettings and WriteLaterSettings put it; a change on one side alone shifts
 * everything behind it. The reserved block and the file reference close the record. Both ways of
 * reading share ReadEverySetting and part only at the reference. No step stops at a failed stream,
 * so the caller has to ask the stream afterwards.
 */
#include "rackfile/cartrecord.h"

#include "app/app.h"
#include "cart/cartclass.h"
#include "common/bigendianreader.h"
#include "common/bigendianwriter.h"
#include "common/pstring.h"
#include "platform/os/filereference.h"
#include "player/soundplayer.h"

#include <QColor>
#include <algorithm>
#include <cmath>

namespace {

constexpr int deviceFieldWidth = 100;
// Write fills this block with zeros and ReadEverySetting skips it. A setting added ahead of it has
// to be taken out of this count, a 16-bit one leaving 873, or the file reference moves and
// existing records no longer read.
constexpr int reservedBytes = 875;

void writeColor(const QColor& color, BigEndianWriter& stream)
{
    // Alpha is dropped and each component fills a 16-bit field: 0xFF8000 goes out as 255, 128, 0.
    const QRgb rgb = color.rgb();
    stream.writeInt16(qint16((rgb >> 16) & 255));
    stream.writeInt16(qint16((rgb >> 8) & 255));
    stream.writeInt16(qint16(rgb & 255));
}

QColor readColor(BigEndianReader& stream)
{
    // A damaged component outside 0..255 would make an invalid colour.
    const auto component = [&stream] { return std::clamp(int(stream.readInt16()), 0, 255); };
    // Three statements fix the order of the reads; as constructor arguments they could run in any
    // order and swap the components.
    const int red = component();
    const int green = component();
    const int blue = component();
    return QColor(red, green, blue);
}

void writeFlag(bool value, BigEndianWriter& stream)
{
    stream.writeInt8(value ? 1 : 0);
}

bool readFlag(BigEndianReader& stream)
{
    return stream.readInt8() != 0;
}

// A damaged fraction must not reach the player's in and out points as NaN.
double finiteOrZero(float value)
{
    return std::isfinite(value) ? double(value) : 0.0;
}

// The text before the first zero byte of a fixed-width field.
QByteArray untilZero(const QByteArray& field)
{
    const qsizetype zero = field.indexOf('\0');
    return zero < 0 ? field : field.left(zero);
}

} // namespace

void CartRecord::Write(const CartClass& cart, BigEndianWriter& stream)
{
    WriteSettings(cart, stream);
    WriteLaterSettings(cart, stream);
    stream.writeZeros(reservedBytes);
    FileReference::write(cart.file, stream);
}

void CartRecord::WriteSettings(const CartClass& cart, BigEndianWriter& stream)
{
    stream.writeInt16(format);
    stream.writePString(PString::storedForm(cart.title, cart.titleBytes));
    stream.writeInt16(qint16(cart.volume));
    stream.writePString(PString::storedForm(cart.hotkey, cart.hotkeyBytes));
    stream.writeInt16(qint16(cart.modifiers));
    writeColor(cart.buttonColor, stream);
    stream.writeBool(cart.abort);
    stream.writeBool(cart.looping);
    stream.writeBool(cart.oneShot);
    stream.writeInt16(qint16(cart.fadeRate));
    writeFlag(cart.lockVolume, stream);
    stream.writeInt16(qint16(cart.startOffset));
    stream.writeInt16(qint16(cart.endOffset));
    stream.writeInt16(qint16(cart.fadeoutTime));
    // Has to stay zero: ReadSettings lets a positive tenths byte replace the fraction written
    // further down.
    stream.writeInt8(0); // in-point tenths, superseded by the fraction
    stream.writeInt8(0); // out-point tenths
    writeFlag(cart.clickRestartsPlayback, stream);
    writeFlag(cart.playBackwards, stream);
    stream.writeInt32(qint32(cart.rateValue));
    stream.writeInt16(qint16(cart.pitchValue));
    writeFlag(cart.clickPausesPlayback, stream);
    writeFlag(cart.cartStartAbortsOthers, stream);
    stream.writeInt16(qint16(cart.repeatPeriod));
    stream.writeInt16(qint16(cart.MidiNote));
    stream.writeFixedText(PString::storedForm(cart.soundOutputDevice, cart.soundOutputDeviceBytes), deviceFieldWidth);
    stream.writeInt16(qint16(cart.leftCh));
    stream.writeInt16(qint16(cart.rightCh));
    writeFlag(cart.fadeoutCartOnClick, stream);
    writeFlag(cart.queueCartPlayback, stream);
    writeFlag(cart.fadeInCart, stream);
    stream.writeFloat(float(cart.startOffsetFraction));
    stream.writeFloat(float(cart.endOffsetFraction));
}

void CartRecord::WriteLaterSettings(const CartClass& cart, BigEndianWriter& stream)
{
    writeColor(cart.textColor, stream);
    writeFlag(cart.boldText, stream);
    writeFlag(cart.dontMarkAsPlayed, stream);
    writeFlag(cart.reloadSoundFileOnPlay, stream);
    // Stored one higher, so -1 goes out as 0, and ReadLaterSettings takes the 1 off again.
    stream.writeInt16(qint16(cart.MidiNoteChannel + 1));
    // Stored inverted: a zero byte reads back as true.
    stream.writeInt8(cart.LogFilePlay ? 0 : 1);
}

void CartRecord::Read(CartClass& cart, BigEndianReader& stream)
{
    ReadEverySetting(cart, stream);
    cart.file = FileReference::readCartReference(stream, app().ourSandboxFilesFolder());
    // ReadSettings changes only the cart's own field, so the new volume is passed on here, unless
    // the file is empty or m is null.
    if (!cart.file.isEmpty() && cart.m)
        cart.m->setVolume(double(cart.volume));
}

void CartRecord::ReadWithoutFile(CartClass& cart, BigEndianReader& stream)
{
    ReadEverySetting(cart, stream);
    // The reference is still consumed, so that the stream stands behind this record, ready for the
    // next.
    FileReference::skip(stream);
}

void CartRecord::ReadEverySetting(CartClass& cart, BigEndianReader& stream)
{
    ReadSettings(cart, stream);
    ReadLaterSettings(cart, stream);
    stream.skip(reservedBytes);
    // Zero and negative rates, as a damaged record may hold, become 1.
    if (cart.fadeRate < 1)
        cart.fadeRate = 1;
}

void CartRecord::ReadSettings(CartClass& cart, BigEndianReader& stream)
{
    cart.fileFormat = stream.readInt16();
    // The raw bytes stay beside the decoded text because WriteSettings hands both to storedForm;
    // the hot key and the device name do the same.
    cart.titleBytes = stream.readPString();
    cart.title = PString::decode(cart.titleBytes);
    cart.volume = stream.readInt16();
    cart.hotkeyBytes = stream.readPString();
    cart.hotkey = PString::decode(cart.hotkeyBytes);
    cart.modifiers = stream.readInt16();
    cart.buttonColor = readColor(stream);
    cart.abort = stream.readBool();
    cart.looping = stream.readBool();
    cart.oneShot = stream.readBool();
    cart.fadeRate = stream.readInt16();
    // Only a positive byte locks the volume: 0xFF reads as -1 and counts as off, whereas readFlag
    // would take it as on.
    cart.lockVolume = stream.readInt8() > 0;
    cart.startOffset = stream.readInt16();
    cart.endOffset = stream.readInt16();
    cart.fadeoutTime = stream.readInt16();
    const qint8 startTenths = stream.readInt8();
    const qint8 endTenths = stream.readInt8();
    cart.clickRestartsPlayback = readFlag(stream);
    cart.playBackwards = readFlag(stream);
    cart.rateValue = stream.readInt32();
    cart.pitchValue = stream.readInt16();
    cart.clickPausesPlayback = readFlag(stream);
    cart.cartStartAbortsOthers = readFlag(stream);
    cart.repeatPeriod = stream.readInt16();
    cart.MidiNote = stream.readInt16();
    cart.soundOutputDeviceBytes = untilZero(stream.readBytes(deviceFieldWidth));
    cart.soundOutputDevice = PString::decode(cart.soundOutputDeviceBytes);
    cart.leftCh = stream.readInt16();
    cart.rightCh = stream.readInt16();
    cart.fadeoutCartOnClick = readFlag(stream);
    cart.queueCartPlayback = readFlag(stream);
    cart.fadeInCart = readFlag(stream);
    cart.startOffsetFraction = finiteOrZero(stream.readFloat());
    cart.endOffsetFraction = finiteOrZero(stream.readFloat());
    // Older records kept the fractions in tenths.
    if (startTenths > 0)
        cart.startOffsetFraction = startTenths * 0.1;
    // Each end is decided by itself: tenths of 3 and 0 give a start of 0.3 and leave the end at
    // its float.
    if (endTenths > 0)
        cart.endOffsetFraction = endTenths * 0.1;
}

void CartRecord::ReadLaterSettings(CartClass& cart, BigEndianReader& stream)
{
    cart.textColor = readColor(stream);
    cart.boldText = readFlag(stream);
    cart.dontMarkAsPlayed = readFlag(stream);
    cart.reloadSoundFileOnPlay = readFlag(stream);
    cart.MidiNoteChannel = stream.readInt16() - 1;
    cart.LogFilePlay = stream.readInt8() == 0;
}
