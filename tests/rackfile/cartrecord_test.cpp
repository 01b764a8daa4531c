/*
 * Checks how one cart is turned into the bytes of a rack file and back, using in-memory buffers
 * and no rack window. recordOf gives the bytes that CartRecord::Write produces, and readInto feeds
 * bytes to CartRecord::Read and reports whether the reader used them up without failing. The tests
 * lean on one layout: a fixed part of 1048 bytes, lengthened by the title and hot key near its
 * start and a file reference at its end. Offsets after the two texts shift with their lengths, so
 * several tests start from an empty record, where the offsets are constant.
 */
#include "cart/cartclass.h"
#include "common/bigendianreader.h"
#include "common/bigendianwriter.h"
#include "rackfile/cartrecord.h"
#include "support/apptest.h"

#include <QBuffer>
#include <functional>

namespace {

QByteArray recordOf(const CartClass& cart)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    BigEndianWriter writer(&buffer);
    CartRecord::Write(cart, writer);
    return buffer.data();
}

// Reads `bytes` into the cart; whether the reader stayed whole.
bool readInto(CartClass& cart, const QByteArray& bytes)
{
    QBuffer buffer;
    // QBuffer refuses setData while it is open, so the bytes go in before open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    BigEndianReader reader(&buffer);
    CartRecord::Read(cart, reader);
    // Bytes left over count as a failure too, so a reader that stops early cannot pass for one
    // that took in the whole record.
    return !reader.failed() && reader.atEnd();
}

// The record of an empty cart (title and hot key empty, no file).
QByteArray emptyRecord()
{
    CartClass blank;
    return recordOf(blank);
}

class CartRecordTest : public AppTest {};

TEST_F(CartRecordTest, ShortTitleAndHotKeyWithoutFileIsLaidOutByteForByte)
{
    CartClass cart;
    cart.title = QStringLiteral("Abc");
    cart.hotkey = QStringLiteral("q");
    cart.volume = 200;
    cart.buttonColor = QColor(1, 2, 3);
    cart.fadeRate = 4;
    cart.lockVolume = true;
    cart.rateValue = 0x12345;
    cart.soundOutputDevice = QStringLiteral("Out");
    cart.MidiNoteChannel = -1;
    cart.LogFilePlay = true;
    const QByteArray bytes = recordOf(cart);
    // The 1048 fixed bytes plus 3 for the title and 1 for the hot key. ASSERT stops here on a
    // wrong size, as the offsets below would then point at other fields.
    ASSERT_EQ(bytes.size(), 1052);
    // The title and hot key carry a length byte in front (03 for Abc, 01 for q) and numbers are
    // big-endian, so volume 200 is 00c8. Each colour channel takes two bytes. The 49 bytes end
    // with the device name, which has no length byte.
    const QByteArray head = QByteArray::fromHex("0065"
                                                "03416263"
                                                "00c8"
                                                "0171"
                                                "0000"
                                                "000100020003"
                                                "000000"
                                                "0004"
                                                "01"
                                                "000000000000"
                                                "0000"
                                                "0000"
                                                "00012345"
                                                "0000"
                                                "0000"
                                                "0000"
                                                "0000"
                                                "4f7574");
    // Compared as hex text, so a mismatch prints readable digits.
    EXPECT_EQ(bytes.left(head.size()).toHex().toStdString(), head.toHex().toStdString());
    // The modifiers field lies at 6 when both texts are empty; the title moves it by 3 and the hot
    // key by 1, to 10.
    const int b = 6 + 3 + 1;
    // The device field is 100 bytes wide and filled up with zeros: Out takes 3, which leaves 97.
    EXPECT_EQ(bytes.mid(b + 36 + 3, 97), QByteArray(97, '\0'));
    EXPECT_EQ(bytes.mid(b + 160, 3).toHex(), QByteArray("000000")) << "channel -1 as 0, log flag on as 0";
    // With no file, the record ends in a four-byte reference length of 0.
    EXPECT_EQ(bytes.right(4).toHex(), QByteArray("00000000"));
}

TEST_F(CartRecordTest, EmptyCartIsTheFixedSize)
{
    const QByteArray bytes = emptyRecord();
    EXPECT_EQ(bytes.size(), CartRecord::emptySize);
    // An empty title still takes its length byte.
    EXPECT_EQ(bytes.mid(2, 1).toHex(), QByteArray("00"));
}

// One byte of an empty record replaced, and what the reader makes of it.
struct ByteCase {
    const char* name;
    int offset; // from the modifiers field of an empty record (offset 6)
    // Overwrites as many bytes as it holds, which keeps the record's length and the offsets behind
    // it.
    QByteArray bytes;
    std::function<bool(const CartClass&)> holds;
};

TEST_F(CartRecordTest, ReadTimeConversions)
{
    const int b = 6;
    // Flags do not all read alike: lock volume counts 0x80 as off and 0x7f as on, while click
    // restarts counts 0x80 as on. A tenths byte above 0 replaces the stored fraction, so 5 gives
    // 0.5 over 0.25, which is 3e800000 as a float. Colour value 03e8 is 1000 and is held to 255.
    const std::vector<ByteCase> cases = {
        {"fade rate 0 reads as 1", b + 11, QByteArray::fromHex("0000"),
         [](const CartClass& c) { return c.fadeRate == 1; }},
        {"negative fade rate reads as 1", b + 11, QByteArray::fromHex("fff6"),
         [](const CartClass& c) { return c.fadeRate == 1; }},
        {"lock volume 0x80 is false", b + 13, QByteArray::fromHex("80"), [](const CartClass& c) { return !c.lockVolume; }},
        {"lock volume 0x7f is true", b + 13, QByteArray::fromHex("7f"), [](const CartClass& c) { return c.lockVolume; }},
        {"click restarts 0x80 is true", b + 22, QByteArray::fromHex("80"),
         [](const CartClass& c) { return c.clickRestartsPlayback; }},
        {"in-point tenths 5 over 0.25", b + 20, QByteArray::fromHex("05"),
         [](const CartClass& c) { return c.startOffsetFraction == 0.5; }},
        {"out-point tenths 3", b + 21, QByteArray::fromHex("03"),
         [](const CartClass& c) { return c.endOffsetFraction == 3 * 0.1; }},
        {"fraction without tenths stays", b + 143, QByteArray::fromHex("3e800000"),
         [](const CartClass& c) { return c.startOffsetFraction == 0.25; }},
        {"NaN fraction reads as 0", b + 147, QByteArray::fromHex("7fc00000"),
         [](const CartClass& c) { return c.endOffsetFraction == 0.0; }},
        {"stored channel 0 is any (-1)", b + 160, QByteArray::fromHex("0000"),
         [](const CartClass& c) { return c.MidiNoteChannel == -1; }},
        {"stored channel 1 is channel 0", b + 160, QByteArray::fromHex("0001"),
         [](const CartClass& c) { return c.MidiNoteChannel == 0; }},
        {"log byte 0 is logging on", b + 162, QByteArray::fromHex("00"), [](const CartClass& c) { return c.LogFilePlay; }},
        {"log byte 2 is logging off", b + 162, QByteArray::fromHex("02"),
         [](const CartClass& c) { return !c.LogFilePlay; }},
        {"colour above 255 is clamped", b + 2, QByteArray::fromHex("03e8"),
         [](const CartClass& c) { return c.buttonColor == QColor(255, 0, 0); }},
        {"device of 100 bytes reads whole", b + 36, QByteArray(100, 'd'),
         [](const CartClass& c) { return c.soundOutputDevice == QString(100, QLatin1Char('d')); }},
    };
    for (const ByteCase& test : cases) {
        QByteArray bytes = emptyRecord();
        // This case needs a stored fraction of 0.25 as well, to show that the tenths byte wins
        // when both are present.
        if (QByteArray(test.name).startsWith("in-point tenths"))
            bytes.replace(b + 143, 4, QByteArray::fromHex("3e800000"));
        bytes.replace(test.offset, test.bytes.size(), test.bytes);
        CartClass cart;
        EXPECT_TRUE(readInto(cart, bytes)) << test.name;
        EXPECT_TRUE(test.holds(cart)) << test.name;
    }
}

TEST_F(CartRecordTest, EverySettingSurvivesWriteAndRead)
{
    CartClass source;
    // Seven characters but eleven bytes in UTF-8, so a length counted in characters would cut the
    // title.
    source.title = QStringLiteral("Grüße ♫");
    source.hotkey = QStringLiteral("Z");
    source.volume = 123;
    source.modifiers = 3;
    source.buttonColor = QColor(10, 20, 30);
    source.abort = true;
    source.looping = true;
    source.oneShot = true;
    source.fadeRate = 25;
    source.lockVolume = true;
    source.startOffset = 7;
    source.endOffset = 9;
    source.fadeoutTime = 11;
    source.clickRestartsPlayback = true;
    source.playBackwards = true;
    // Negative, so a read that lost the sign of the 32-bit field would show.
    source.rateValue = -4096;
    source.pitchValue = 5;
    source.clickPausesPlayback = true;
    source.cartStartAbortsOthers = true;
    source.repeatPeriod = 30;
    source.MidiNote = 1060;
    source.soundOutputDevice = QStringLiteral("Studio monitors");
    source.leftCh = 1;
    source.rightCh = 2;
    source.fadeoutCartOnClick = true;
    source.queueCartPlayback = true;
    source.fadeInCart = true;
    source.startOffsetFraction = 0.3;
    source.endOffsetFraction = 0.7;
    source.textColor = QColor(200, 100, 50);
    source.boldText = true;
    source.dontMarkAsPlayed = true;
    source.reloadSoundFileOnPlay = true;
    source.MidiNoteChannel = 9;
    source.LogFilePlay = false;
    // Nothing is written at this path, so the reference has to be stored without the sound being
    // there.
    source.file = home() + QStringLiteral("/gone.wav");

    // A fresh cart takes the read, so the values can reach it through the bytes alone.
    CartClass copy;
    ASSERT_TRUE(readInto(copy, recordOf(source)));
    EXPECT_EQ(copy.title, source.title);
    EXPECT_EQ(copy.hotkey, source.hotkey);
    EXPECT_EQ(copy.volume, 123);
    EXPECT_EQ(copy.modifiers, 3);
    EXPECT_EQ(copy.buttonColor, source.buttonColor);
    EXPECT_TRUE(copy.abort && copy.looping && copy.oneShot && copy.lockVolume);
    EXPECT_EQ(copy.fadeRate, 25);
    EXPECT_EQ(copy.startOffset, 7);
    EXPECT_EQ(copy.endOffset, 9);
    EXPECT_EQ(copy.fadeoutTime, 11);
    EXPECT_TRUE(copy.clickRestartsPlayback && copy.playBackwards && copy.clickPausesPlayback);
    EXPECT_TRUE(copy.cartStartAbortsOthers && copy.fadeoutCartOnClick && copy.queueCartPlayback && copy.fadeInCart);
    EXPECT_EQ(copy.rateValue, -4096);
    EXPECT_EQ(copy.pitchValue, 5);
    EXPECT_EQ(copy.repeatPeriod, 30);
    EXPECT_EQ(copy.MidiNote, 1060);
    EXPECT_EQ(copy.soundOutputDevice, source.soundOutputDevice);
    EXPECT_EQ(copy.leftCh, 1);
    EXPECT_EQ(copy.rightCh, 2);
    // The file holds a four-byte float, so what returns is 0.3 rounded to float and widened again,
    // which differs from the double 0.3.
    EXPECT_EQ(copy.startOffsetFraction, double(0.3f));
    EXPECT_EQ(copy.endOffsetFraction, double(0.7f));
    EXPECT_EQ(copy.textColor, source.textColor);
    EXPECT_TRUE(copy.boldText && copy.dontMarkAsPlayed && copy.reloadSoundFileOnPlay);
    EXPECT_EQ(copy.MidiNoteChannel, 9);
    EXPECT_FALSE(copy.LogFilePlay);
    EXPECT_EQ(copy.file, source.file) << "a missing file keeps its reference across a save";
}

TEST_F(CartRecordTest, ACartFadingIsStoredAtItsVolumeNotItsFadesLevel)
{
    struct Case {
        const char* name;
        bool fading, fadingIn;
    };
    for (const Case& test : {Case{"fading out", true, false}, Case{"fading in", false, true}}) {
        CartClass cart;
        cart.volume = 180;
        // If the writer took this level, the bytes would be 000f instead of 00b4, which is 180.
        // The empty title puts the volume at offset 3.
        cart.playLevel = 15;
        cart.fading = test.fading;
        cart.fadingIn = test.fadingIn;
        EXPECT_EQ(recordOf(cart).mid(3, 2).toHex(), QByteArray("00b4")) << test.name;
    }
}

TEST_F(CartRecordTest, OverlongTextsAreCutAtACharacterBoundary)
{
    CartClass cart;
    // The length byte allows 255 at most, and a cut there would split the 128th character, so the
    // text stops at 254.
    cart.title = QString(200, QChar(0x00e9)); // 400 bytes of UTF-8
    // 120 bytes for a field of 100, so 50 characters fit.
    cart.soundOutputDevice = QString(60, QChar(0x00e9));
    const QByteArray bytes = recordOf(cart);
    // char may be signed, which would make 254 compare as -2.
    EXPECT_EQ(quint8(bytes[2]), 254) << "127 whole two-byte characters";
    CartClass copy;
    ASSERT_TRUE(readInto(copy, bytes));
    EXPECT_EQ(copy.title, QString(127, QChar(0x00e9)));
    EXPECT_EQ(copy.soundOutputDevice, QString(50, QChar(0x00e9)));
}

TEST_F(CartRecordTest, ARecordCutShortFailsTheReaderWithoutCrashing)
{
    const QByteArray whole = emptyRecord();
    // The cuts fall before the first byte, inside the leading number, after the title's length
    // byte, inside the fixed fields, one byte before the reference length at 1044, and inside that
    // length.
    for (int length : {0, 1, 3, 200, 1043, 1047}) {
        CartClass cart;
        EXPECT_FALSE(readInto(cart, whole.left(length))) << length;
    }
    QByteArray hostileAlias = whole;
    // Claims a reference of 2147483647 bytes with none behind it. The read must fail and leave the
    // file name empty.
    hostileAlias.replace(1044, 4, QByteArray::fromHex("7fffffff"));
    CartClass cart;
    EXPECT_FALSE(readInto(cart, hostileAlias));
    EXPECT_TRUE(cart.file.isEmpty());
}

} // namespace

namespace {

// The three stored texts of a record, read as raw bytes and written back as
// they were, while the texts shown still show those bytes.
TEST_F(CartRecordTest, StoredTextsAreWrittenBackAsTheBytesTheyWereReadAs)
{
    CartClass source;
    // A rate below 1 would be raised on reading, and the record written back could then not match
    // byte for byte.
    source.fadeRate = 1; // what a read gives back
    const QByteArray layout = recordOf(source);
    const QByteArray title = QByteArray::fromHex("436166e9"); // "Caf" E9: Latin-1, not UTF-8
    const QByteArray hotkey = QByteArray::fromHex("e9");
    // E9 opens a three-byte UTF-8 sequence that 80 alone does not complete, so this text is not
    // UTF-8 either.
    const QByteArray device = QByteArray::fromHex("446576e980"); // "Dev" E9 80
    QByteArray record = layout;
    // The zero length byte gives way to a length and four bytes. The title goes in first because
    // the later offsets count its bytes: the hot key lies at 2 + 1 + 4 + 2 = 9 and the device at 9
    // + 1 + 1 + 36 = 47.
    record.replace(2, 1, char(title.size()) + title); // title
    const int hotkeyAt = 2 + 1 + title.size() + 2;
    record.replace(hotkeyAt, 1, char(hotkey.size()) + hotkey);
    const int deviceAt = hotkeyAt + 1 + hotkey.size() + 36;
    // The device field has a fixed width, so its bytes are overwritten and the record does not
    // grow.
    record.replace(deviceAt, device.size(), device);
    ASSERT_EQ(record.size(), layout.size() + title.size() + hotkey.size());

    CartClass cart;
    ASSERT_TRUE(readInto(cart, record));
    EXPECT_EQ(cart.title, QStringLiteral("Caf\u00e9"));
    EXPECT_EQ(cart.hotkey, QStringLiteral("\u00e9"));
    EXPECT_EQ(recordOf(cart).toHex().toStdString(), record.toHex().toStdString()) << "not one byte changed";

    // Changing the text breaks its tie to the stored bytes: E9 becomes c3a9, and the length byte
    // is 6 for five characters.
    cart.title = QStringLiteral("Caf\u00e9!");
    const QByteArray renamed = recordOf(cart);
    EXPECT_EQ(renamed.mid(2, 7).toHex(), QByteArray("06436166c3a921")) << "a changed text goes out as UTF-8";
}

} // namespace
