/*
 * Checks how text is fitted into length-prefixed and fixed-width fields, and how stored bytes
 * become text and go back. Cuts fall between UTF-8 characters, and bytes that are not valid UTF-8
 * are read as Latin-1.
 */
#include "common/bigendianwriter.h"
#include "common/pstring.h"

#include <QBuffer>
#include <gtest/gtest.h>

TEST(PString, CutsLongTextAtACharacterBoundary)
{
    // 150 two-byte characters: 300 bytes, cut to 254 so no character is split.
    const QByteArray text = QString(150, QChar(0x00E9)).toUtf8();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    BigEndianWriter writer(&buffer);
    writer.writePString(text);
    const QByteArray bytes = buffer.data();
    // The first byte is the length. 127 characters of two bytes make 254; a 255th byte would be
    // half of the next character. With the length byte, 255 bytes are written.
    ASSERT_EQ(static_cast<quint8>(bytes[0]), 254);
    EXPECT_EQ(bytes.size(), 255);
    EXPECT_EQ(PString::decode(bytes.mid(1)), QString(127, QChar(0x00E9)));
}

TEST(PString, FitKeepsShortTextAndCutsAtTheLimit)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        int limit;
        QByteArray expected;
    };
    const QByteArray euro = QString(QChar(0x20AC)).toUtf8(); // three bytes
    // With a limit of 4, "ab" and the euro sign take five bytes, so the cut would split the sign
    // and falls back to 2. "a" and the sign take exactly four and stay whole.
    const Case cases[] = {
        {"short", "abc", 255, "abc"},
        {"ascii cut", QByteArray(300, 'x'), 255, QByteArray(255, 'x')},
        {"inside a character", "ab" + euro, 4, "ab"},
        {"at a boundary", "a" + euro, 4, "a" + euro},
        {"zero width", "abc", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PString::fit(c.bytes, c.limit), c.expected) << c.name;
}

TEST(PString, FixedTextIsPaddedWithZeros)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    BigEndianWriter writer(&buffer);
    writer.writeFixedText("ab", 5);
    EXPECT_EQ(buffer.data().toHex(), QByteArray("6162000000"));
}

TEST(PString, InvalidUtf8IsShownAsLatin1)
{
    // In UTF-8, e9 starts a three-byte character, but the text ends there, so the bytes are
    // invalid.
    EXPECT_EQ(PString::decode(QByteArray("caf\xe9")), QString::fromLatin1("caf\xe9"));
    EXPECT_EQ(PString::decode(QString::fromUtf8("caf\xc3\xa9").toUtf8()), QString::fromUtf8("caf\xc3\xa9"));
}

TEST(PString, AnUnchangedTextGoesBackAsTheBytesItWasReadAs)
{
    struct Case {
        const char* name;
        QString text;
        QByteArray stored;
        QByteArray expected;
    };
    // The stored bytes are returned while they still decode to the text; otherwise the text is
    // written as UTF-8.
    const Case cases[] = {
        {"Latin-1 as read", QString::fromLatin1("Caf\xe9"), QByteArray("Caf\xe9"), QByteArray("Caf\xe9")},
        {"UTF-8 as read", QString::fromUtf8("Caf\xc3\xa9"), QByteArray("Caf\xc3\xa9"), QByteArray("Caf\xc3\xa9")},
        {"changed since", QStringLiteral("Tea"), QByteArray("Caf\xe9"), QByteArray("Tea")},
        {"new text", QString::fromUtf8("\xc3\xa9t\xc3\xa9"), QByteArray(), QByteArray("\xc3\xa9t\xc3\xa9")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PString::storedForm(c.text, c.stored).toHex(), c.expected.toHex()) << c.name;
}
