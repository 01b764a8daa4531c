/*
 * Encodes fields as big-endian bytes and sends them to a device. Integers, booleans and the bit
 * patterns of floating-point values pass through writeUnsigned, and everything ends in writeBytes,
 * where failure is detected. After a failure nothing more is written, so the output stops at the
 * first bad field.
 */
#include "common/bigendianwriter.h"

#include "common/pstring.h"

#include <QIODevice>
#include <bit>

BigEndianWriter::BigEndianWriter(QIODevice* device) : device_(device) {}

void BigEndianWriter::writeBytes(const QByteArray& bytes)
{
    if (failed_ || bytes.isEmpty())
        return;
    // A short write counts as a failure too, since the fields after it would land at the wrong
    // offsets.
    if (!device_ || device_->write(bytes) != bytes.size())
        failed_ = true;
}

void BigEndianWriter::writeUnsigned(quint64 value, int width)
{
    QByteArray bytes(width, '\0');
    // Filled from the last byte backwards, lowest bits first: 258 in two bytes becomes 01 02.
    for (int i = width - 1; i >= 0; --i) {
        bytes[i] = static_cast<char>(value & 0xFF);
        value >>= 8;
    }
    writeBytes(bytes);
}

void BigEndianWriter::writeUInt8(quint8 value)
{
    writeUnsigned(value, 1);
}
void BigEndianWriter::writeInt8(qint8 value)
{
    writeUInt8(static_cast<quint8>(value));
}
void BigEndianWriter::writeBool(bool value)
{
    writeUInt8(value ? 1 : 0);
}
void BigEndianWriter::writeUInt16(quint16 value)
{
    writeUnsigned(value, 2);
}
void BigEndianWriter::writeInt16(qint16 value)
{
    writeUInt16(static_cast<quint16>(value));
}
void BigEndianWriter::writeUInt32(quint32 value)
{
    writeUnsigned(value, 4);
}
void BigEndianWriter::writeInt32(qint32 value)
{
    writeUInt32(static_cast<quint32>(value));
}
void BigEndianWriter::writeUInt64(quint64 value)
{
    writeUnsigned(value, 8);
}
void BigEndianWriter::writeInt64(qint64 value)
{
    writeUInt64(static_cast<quint64>(value));
}
void BigEndianWriter::writeFloat(float value)
{
    writeUInt32(std::bit_cast<quint32>(value));
}
void BigEndianWriter::writeDouble(double value)
{
    writeUInt64(std::bit_cast<quint64>(value));
}

void BigEndianWriter::writePString(const QByteArray& bytes)
{
    // The length byte must count the bytes left after the cut, not those passed in: a size of 256
    // would wrap to 0 in it and leave the text to be read as the next fields.
    const QByteArray fitted = PString::fit(bytes, PString::maxLength);
    writeUInt8(static_cast<quint8>(fitted.size()));
    writeBytes(fitted);
}

void BigEndianWriter::writeFixedText(const QByteArray& bytes, int width)
{
    const QByteArray fitted = PString::fit(bytes, width);
    writeBytes(fitted);
    // Text that fills the whole width leaves a count of 0, for which nothing is written.
    writeZeros(width - fitted.size());
}

void BigEndianWriter::writeZeros(qint64 count)
{
    if (count > 0)
        writeBytes(QByteArray(count, '\0'));
}
