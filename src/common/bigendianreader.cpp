/*
 * Decodes big-endian fields from a device. Numbers are assembled in readUnsigned and then narrowed
 * or reinterpreted, while strings and skips go through readBytes. Both ask has() first, and its
 * failure flag is never cleared, so a caller can read a run of fields and check failed() once
 * afterwards.
 */
#include "common/bigendianreader.h"

#include <QIODevice>
#include <bit>
#include <cstring>

BigEndianReader::BigEndianReader(QIODevice* device) : device_(device) {}

qint64 BigEndianReader::bytesLeft() const
{
    if (failed_ || !device_)
        return 0;
    if (device_->isSequential())
        return device_->bytesAvailable();
    knownSize_ = device_->size();
    return knownSize_ - device_->pos();
}

// A file's size costs a system call, and a rack has thousands of fields: the
// size last seen is asked again only when a read would pass it.
bool BigEndianReader::has(qint64 count)
{
    // The initial size of -1 makes the first check fall through to bytesLeft(), which fetches the
    // real size; a file that has grown since is noticed the same way.
    if (count >= 0 && !failed_ && device_ && !device_->isSequential() && count <= knownSize_ - device_->pos())
        return true;
    if (count >= 0 && count <= bytesLeft())
        return true;
    failed_ = true;
    return false;
}

QByteArray BigEndianReader::readBytes(qint64 count)
{
    // Zero bytes is a valid request that leaves the state alone; a negative count fails in has().
    if (!has(count) || count == 0)
        return {};
    QByteArray bytes = device_->read(count);
    if (bytes.size() != count) {
        failed_ = true;
        return {};
    }
    return bytes;
}

void BigEndianReader::skip(qint64 count)
{
    // Reading and dropping the bytes also works on devices that cannot seek, and a skip past the
    // end fails like a read.
    readBytes(count);
}

quint64 BigEndianReader::readUnsigned(int width)
{
    char bytes[8];
    // `width` must not exceed the 8 bytes of the buffer.
    if (!has(width) || device_->read(bytes, width) != width) {
        failed_ = true;
        return 0;
    }
    quint64 value = 0;
    // Bytes 01 02 give 1 x 256 + 2 = 258. Without the unsigned cast a byte of 0x80 or more could
    // be sign-extended and set all the higher bits.
    for (int i = 0; i < width; ++i)
        value = (value << 8) | static_cast<quint8>(bytes[i]);
    return value;
}

quint8 BigEndianReader::readUInt8()
{
    return static_cast<quint8>(readUnsigned(1));
}
qint8 BigEndianReader::readInt8()
{
    return static_cast<qint8>(readUInt8());
}
bool BigEndianReader::readBool()
{
    return readUInt8() != 0;
}
quint16 BigEndianReader::readUInt16()
{
    return static_cast<quint16>(readUnsigned(2));
}
qint16 BigEndianReader::readInt16()
{
    return static_cast<qint16>(readUInt16());
}
quint32 BigEndianReader::readUInt32()
{
    return static_cast<quint32>(readUnsigned(4));
}
qint32 BigEndianReader::readInt32()
{
    return static_cast<qint32>(readUInt32());
}
quint64 BigEndianReader::readUInt64()
{
    return readUnsigned(8);
}
qint64 BigEndianReader::readInt64()
{
    return static_cast<qint64>(readUInt64());
}
float BigEndianReader::readFloat()
{
    return std::bit_cast<float>(readUInt32());
}
double BigEndianReader::readDouble()
{
    return std::bit_cast<double>(readUInt64());
}

QByteArray BigEndianReader::readPString()
{
    // After a failed read the length is 0, so the result is empty.
    const quint8 length = readUInt8();
    return readBytes(length);
}
