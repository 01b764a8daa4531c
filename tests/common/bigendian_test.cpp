/*
 * Checks the byte layout the writer produces against fixed hex strings, and feeds the reader hex
 * input to check the values it returns. The writer test collects its output in memory through one
 * helper, while each reader test builds its own buffer. The later tests cover failure: after a
 * failed read, further reads give zero or empty and failed() stays true.
 */
#include "common/bigendianreader.h"
#include "common/bigendianwriter.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// Returns the bytes by value, so the result outlives the local buffer.
QByteArray written(const std::function<void(BigEndianWriter&)>& write)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    BigEndianWriter writer(&buffer);
    write(writer);
    EXPECT_FALSE(writer.failed());
    return buffer.data();
}

} // namespace

TEST(BigEndianWriter, WritesEachEncodingMostSignificantByteFirst)
{
    const QByteArray bytes = written([](BigEndianWriter& w) {
        w.writeInt16(-2);
        w.writeInt32(0x01020304);
        w.writeBool(true);
        w.writeBool(false);
        w.writeUInt16(0xBEEF);
        w.writeInt64(-1);
        // A one-byte length comes before the text, so "ab" becomes 02 61 62.
        w.writePString("ab");
        w.writeDouble(1.0);
    });
    EXPECT_EQ(bytes.toHex(), QByteArray("fffe"
                                        "01020304"
                                        "01"
                                        "00"
                                        "beef"
                                        "ffffffffffffffff"
                                        "026162"
                                        "3ff0000000000000"));
}

TEST(BigEndianReader, ReadsBackWhatTheWriterWrote)
{
    QByteArray bytes = QByteArray::fromHex("fffe0102030401beef026162");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    BigEndianReader reader(&buffer);
    EXPECT_EQ(reader.readInt16(), -2);
    EXPECT_EQ(reader.readInt32(), 0x01020304);
    EXPECT_TRUE(reader.readBool());
    EXPECT_EQ(reader.readUInt16(), 0xBEEF);
    EXPECT_EQ(reader.readPString(), QByteArray("ab"));
    EXPECT_TRUE(reader.atEnd());
    EXPECT_FALSE(reader.failed());
}

TEST(BigEndianReader, AShortReadYieldsZeroAndStaysFailed)
{
    QByteArray bytes = QByteArray::fromHex("000102");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    BigEndianReader reader(&buffer);
    // Three of the four bytes are there, yet the result is 0 and not a value built from the part
    // that was read.
    EXPECT_EQ(reader.readInt32(), 0) << "an Int32 from three bytes";
    EXPECT_TRUE(reader.failed());
    EXPECT_EQ(reader.readUInt8(), 0) << "the error state is sticky";
    EXPECT_TRUE(reader.readPString().isEmpty());
}

TEST(BigEndianReader, ALengthBeyondTheDataReadsNothing)
{
    QByteArray bytes = QByteArray::fromHex("056162");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    BigEndianReader reader(&buffer);
    // The length byte promises five bytes and two follow, so the result is empty and not the
    // partial "ab".
    EXPECT_TRUE(reader.readPString().isEmpty());
    EXPECT_TRUE(reader.failed());
    EXPECT_TRUE(reader.readBytes(-1).isEmpty());
}

TEST(BigEndianReader, NegativeCountsFailAndDataAddedLaterIsRead)
{
    QByteArray bytes = QByteArray::fromHex("0102");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    BigEndianReader reader(&buffer);
    EXPECT_EQ(reader.readUInt16(), 0x0102);
    // The reader remembers sizes it has seen; a device that grew is asked again.
    buffer.write(QByteArray::fromHex("0304"));
    // QBuffer has one position for reading and writing. The write moved it to 4, so it goes back
    // to 2, where the new bytes begin.
    buffer.seek(2);
    EXPECT_EQ(reader.readUInt16(), 0x0304);
    EXPECT_FALSE(reader.failed());
    reader.skip(-1);
    EXPECT_TRUE(reader.failed()) << "a negative count";
}
