#pragma once

#include <QByteArray>
#include <QtGlobal>

class QIODevice;

// Writes the big-endian fields of the system's binary files. A failed write
// puts the writer into its error state; callers check `failed()` once at the
// end instead of after every field.
class BigEndianWriter {
public:
    explicit BigEndianWriter(QIODevice* device);

    void writeInt8(qint8 value);
    void writeUInt8(quint8 value);
    void writeBool(bool value);
    void writeInt16(qint16 value);
    void writeUInt16(quint16 value);
    void writeInt32(qint32 value);
    void writeUInt32(quint32 value);
    void writeInt64(qint64 value);
    void writeUInt64(quint64 value);
    void writeFloat(float value);
    void writeDouble(double value);
    void writeBytes(const QByteArray& bytes);
    // A length byte and the bytes, cut to 255 at a UTF-8 character boundary.
    void writePString(const QByteArray& bytes);
    // Exactly `width` bytes: the text cut at a character boundary, then zeros.
    void writeFixedText(const QByteArray& bytes, int width);
    void writeZeros(qint64 count);

    bool failed() const { return failed_; }

private:
    void writeUnsigned(quint64 value, int width);
    QIODevice* device_;
    bool failed_ = false;
};
