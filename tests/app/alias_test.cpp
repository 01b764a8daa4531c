/*
 * Checks the file records that WriteAlias puts into a larger stream, and what the two readers,
 * App::ReadAlias and FileReference::readCartReference, make of them. recordsOf writes the records
 * and a closing field; readBack runs one reader over those bytes and tells whether the closing
 * field then comes next, which shows that exactly the record was consumed. The tests take both
 * readers through unchanged, renamed, deleted and absent files and through damaged bytes.
 */
#include "common/bigendianreader.h"
#include "common/bigendianwriter.h"
#include "platform/os/filereference.h"
#include "support/apptest.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <functional>

namespace {

// A field that follows the record in the enclosing file.
constexpr qint16 nextField = 0x7777;

class AliasTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        application->setOurSandboxFilesFolder(documents() + QStringLiteral("/VelmoraFiles"));
        sound = writeFile(home() + QStringLiteral("/sounds/jingle.wav"), "RIFF....WAVE");
    }

    // Records of `files`, each followed by nothing, then the next field.
    QByteArray recordsOf(const QStringList& files)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        BigEndianWriter writer(&buffer);
        for (const QString& file : files)
            application->WriteAlias(file, writer);
        writer.writeInt16(nextField);
        EXPECT_FALSE(writer.failed());
        return buffer.data();
    }

    // What a reader makes of `bytes`: each record, then whether the next
    // field is where it belongs.
    struct ReadBack {
        QStringList files;
        bool nextFieldInPlace = false;
    };
    using RecordReader = std::function<QString(BigEndianReader&)>;
    // Takes the bytes by value because QBuffer needs an array it may write to; the copy lives
    // until the reader is done with it.
    ReadBack readBack(QByteArray bytes, int records, const RecordReader& read)
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        BigEndianReader reader(&buffer);
        ReadBack result;
        for (int i = 0; i < records; ++i)
            result.files << read(reader);
        // The field is read first and atEnd asked after it, so a reader that took too few bytes
        // and one that took too many both give false.
        result.nextFieldInPlace = reader.readInt16() == nextField && reader.atEnd();
        return result;
    }
    RecordReader appReader()
    {
        return [this](BigEndianReader& r) { return application->ReadAlias(r); };
    }
    RecordReader cartReader()
    {
        return [this](BigEndianReader& r) {
            return FileReference::readCartReference(r, application->ourSandboxFilesFolder());
        };
    }

    QString sound;
};

TEST_F(AliasTest, NoFileIsFourZeroBytesAndReadsAsNone)
{
    const QByteArray bytes = recordsOf({QString()});
    // The first eight digits are a record length of 0, so no body follows, and 7777 is the closing
    // field.
    EXPECT_EQ(bytes.toHex(), "000000007777");
    for (const auto& read : {appReader(), cartReader()}) {
        const ReadBack back = readBack(bytes, 1, read);
        EXPECT_EQ(back.files, QStringList{QString()});
        EXPECT_TRUE(back.nextFieldInPlace);
    }
}

TEST_F(AliasTest, AFileThatCantBeRecordedIsStoredAsNoFile)
{
    // recordsOf also expects that the writer has not failed, so a relative path is no write error.
    EXPECT_EQ(recordsOf({QStringLiteral("relative/name.wav")}).toHex(), "000000007777");
}

TEST_F(AliasTest, AnUnchangedFileComesBackAsItself)
{
    const QByteArray bytes = recordsOf({sound});
    // Eight bytes are sixteen hex digits; dropping the first eight digits removes the length and
    // leaves bytes 4 to 7, the mark that opens the body.
    EXPECT_EQ(bytes.left(8).toHex().mid(8), QByteArray("564c4e4b")) << "our record follows the length";
    for (const auto& read : {appReader(), cartReader()}) {
        const ReadBack back = readBack(bytes, 1, read);
        EXPECT_EQ(back.files, QStringList{sound});
        EXPECT_TRUE(back.nextFieldInPlace);
    }
}

TEST_F(AliasTest, WhatHappenedToTheFileDecidesWhatEachReaderGives)
{
    struct Case {
        const char* name;
        std::function<void()> change;
        QString app;
        QString cart;
    };
    const QString renamed = home() + QStringLiteral("/sounds/jingle-old.wav");
    // Both readers follow a rename. After a deletion they differ: the application's gives no file,
    // the cart's still gives the path that was recorded.
    const Case cases[] = {
        {"renamed in its folder", [&] { QFile::rename(sound, renamed); }, renamed, renamed},
        {"deleted", [&] { QFile::remove(sound); }, QString(), sound},
    };
    for (const Case& c : cases) {
        // Each case starts from the same state. The renamed copy has to go, because QFile::rename
        // does not overwrite an existing file.
        writeFile(sound, "RIFF....WAVE");
        QFile::remove(renamed);
        // The record is made while the file is still in place, and only then does the file change.
        const QByteArray bytes = recordsOf({sound});
        c.change();
        const ReadBack fromApp = readBack(bytes, 1, appReader());
        const ReadBack fromCart = readBack(bytes, 1, cartReader());
        EXPECT_EQ(fromApp.files, QStringList{c.app}) << c.name;
        EXPECT_EQ(fromCart.files, QStringList{c.cart}) << c.name;
        EXPECT_TRUE(fromApp.nextFieldInPlace && fromCart.nextFieldInPlace) << c.name << ": exactly 4 + n bytes are consumed";
    }
}

TEST_F(AliasTest, TwoRecordsInARowReadBackInOrder)
{
    // The empty record comes first, so a reader that misjudged its four bytes would misread both
    // records behind it.
    const QByteArray bytes = recordsOf({QString(), sound, sound});
    const ReadBack back = readBack(bytes, 3, appReader());
    EXPECT_EQ(back.files, (QStringList{QString(), sound, sound}));
    EXPECT_TRUE(back.nextFieldInPlace);
}

TEST_F(AliasTest, DamagedOrForeignRecordsReadAsNone)
{
    struct Case {
        const char* name;
        const char* hex;
        bool nextFieldInPlace;
    };
    // In the first three the length cannot be followed: it is -1, or 16 with two bytes left, or
    // the largest positive value, so the reader loses its place. The last two state 6 and have six
    // bytes, so they can be skipped and 7777 is still found.
    const Case cases[] = {
        {"negative length ends the read", "ffffffff7777", false},
        {"length beyond the data ends the read", "000000107777", false},
        {"largest length ends the read", "7fffffff7777", false},
        {"foreign record is skipped whole", "00000006626f6f6b6d6b7777", true},
        {"record of ours cut short is skipped whole", "00000006564c4e4b01007777", true},
    };
    for (const Case& c : cases) {
        for (const auto& read : {appReader(), cartReader()}) {
            const ReadBack back = readBack(QByteArray::fromHex(c.hex), 1, read);
            EXPECT_EQ(back.files, QStringList{QString()}) << c.name;
            EXPECT_EQ(back.nextFieldInPlace, c.nextFieldInPlace) << c.name;
        }
    }
}

} // namespace
