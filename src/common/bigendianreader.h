#pragma once

#include <QByteArray>
#include <QtGlobal>

class QIODevice;

// Reads the big-endian fields of the system's binary files. Every read is
// bounded by the bytes left in the device; once a read falls short the reader
// is in its error state for good and every further read yields 0, false or
// empty, so a truncated or hostile file can never crash or hang a reader.
class BigEndianReader {
public:
    explicit BigEndianReader(QIODevice* device);

    qint8 readInt8();
    quint8 readUInt8();
    bool readBool();
    qint16 readInt16();
    quint16 readUInt16();
    qint32 readInt32();
    quint32 readUInt32();
    qint64 readInt64();
    quint64 readUInt64();
    float readFloat();
    double readDouble();
    // Exactly `count` bytes, or nothing (and the error state) when fewer are left.
    QByteArray readBytes(qint64 count);
    // A length byte and that many raw bytes.
    QByteArray readPString();
    void skip(qint64 count);

    qint64 bytesLeft() const;
    bool atEnd() const { return bytesLeft() <= 0; }
    bool failed() const { return failed_; }
    // Puts the reader into its error state, for callers that find a field they
    // cannot accept (a negative count, a length beyond the data).
    void fail() { failed_ = true; }

private:
    quint64 readUnsigned(int width);
    // True when `count` more bytes are there; else the error state.
    bool has(qint64 count);
    QIODevice* device_;
    bool failed_ = false;
    mutable qint64 knownSize_ = -1;
};
