/*
 * Checks how a file is recorded as bytes and found again after it moves. The fixture builds a
 * folder tree under a temporary root, with one recorded file and a managed folder handed to the
 * resolver as sandbox. The tests make a record, change the disk, resolve the record and compare
 * the path and needsUpdate. A record holds a version, a flag for an unknown identity, a two-byte
 * path length, the path's raw bytes and 32 bytes of identity, and the tests take it apart at those
 * offsets.
 */
#include "common/bigendianreader.h"
#include "common/bigendianwriter.h"
#include "platform/os/filereference.h"
#include "platform/os/nativefilenames.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class FileReferenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        sandbox = path("Documents/VelmoraFiles");
        QDir().mkpath(sandbox);
        recorded = path("music/ads/spot.wav");
        make(recorded, "12345");
    }

    QString path(const QString& relative) const { return root.filePath(relative); }

    static void make(const QString& file, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    // A rename inside the temporary root keeps the inode, size and modification time, which is
    // what lets a moved file be recognised. The target's folder is made first, as a rename does
    // not create it.
    static void move(const QString& from, const QString& to)
    {
        QDir().mkpath(QFileInfo(to).path());
        ASSERT_TRUE(QFile::rename(from, to)) << from.toStdString() << " -> " << to.toStdString();
    }

    QTemporaryDir root;
    QString sandbox;
    QString recorded;
};

TEST_F(FileReferenceTest, ARecordHoldsThePathAndTheFilesIdentity)
{
    const QByteArray record = FileReference::createRecord(recorded);
    const QByteArray pathBytes = recorded.toUtf8();
    QByteArray head = QByteArray::fromHex("564c4e4b0100");
    // The length goes in high byte first: a path of 300 bytes gives 01 2c.
    head.append(static_cast<char>(pathBytes.size() >> 8)).append(static_cast<char>(pathBytes.size()));
    ASSERT_EQ(record.size(), head.size() + pathBytes.size() + 32);
    EXPECT_EQ(record.left(head.size()).toHex(), head.toHex());
    EXPECT_EQ(record.mid(head.size(), pathBytes.size()), pathBytes);
    const QByteArray identity = record.right(32);
    EXPECT_NE(identity.mid(8, 8).toHex(), "0000000000000000") << "inode";
    EXPECT_EQ(identity.mid(16, 8).toHex(), "0000000000000005") << "size";
    const qint64 modifiedNs = qFromBigEndian<qint64>(identity.constData() + 24);
    // The record keeps nanoseconds and Qt gives milliseconds, so the finer digits are cut off
    // before comparing.
    EXPECT_EQ(modifiedNs / 1'000'000, QFileInfo(recorded).lastModified().toMSecsSinceEpoch()) << "modification time";
}

TEST_F(FileReferenceTest, AMissingFileIsRecordedByItsPathAlone)
{
    const QString missing = path("unplugged/drive/intro.wav");
    const QByteArray record = FileReference::createRecord(missing);
    EXPECT_EQ(record.mid(4, 2).toHex(), "0101") << "version 1, identity unknown";
    EXPECT_EQ(record.right(32), QByteArray(32, '\0'));

    // Without an identity there is nothing to search by: the path alone is tried, and recordedPath
    // still tells which file is missing.
    FileReference::Resolution found = FileReference::resolveRecord(record, sandbox);
    EXPECT_TRUE(found.path.isEmpty());
    EXPECT_EQ(found.recordedPath, missing);

    make(missing, "back");
    found = FileReference::resolveRecord(record, sandbox);
    EXPECT_EQ(found.path, missing) << "found again once the drive is back";
}

TEST_F(FileReferenceTest, OnlyAbsolutePathsCanBeRecorded)
{
    EXPECT_TRUE(FileReference::createRecord(QString()).isEmpty());
    EXPECT_TRUE(FileReference::createRecord(QStringLiteral("music/spot.wav")).isEmpty());
}

TEST_F(FileReferenceTest, AMovedFileIsFoundOnlyWithinTheSearchedFolders)
{
    struct Case {
        const char* name;
        std::function<void()> change;
        QString expected; // empty: not found
        bool needsUpdate;
    };
    // The search reaches the file's own folder, folders beside it, and the sandbox, but not a
    // folder several levels down elsewhere. A file found under a new path asks for its record to
    // be updated; one that is not found does not.
    const Case cases[] = {
        {"unchanged", [] {}, recorded, false},
        {"renamed in its folder", [&] { move(recorded, path("music/ads/spot 2.wav")); }, path("music/ads/spot 2.wav"), true},
        {"moved to a sibling folder", [&] { move(recorded, path("music/jingles/spot.wav")); },
         path("music/jingles/spot.wav"), true},
        {"its folder renamed", [&] { QDir().rename(path("music/ads"), path("music/adverts")); },
         path("music/adverts/spot.wav"), true},
        {"moved into the managed files folder", [&] { move(recorded, sandbox + QStringLiteral("/0A1B.wav")); },
         sandbox + QStringLiteral("/0A1B.wav"), true},
        {"moved out of reach", [&] { move(recorded, path("elsewhere/deep/down/spot.wav")); }, QString(), false},
        {"deleted", [&] { QFile::remove(recorded); }, QString(), false},
        {"moved and grown",
         [&] {
             // The inode is still the recorded one, but the size goes from 5 to 8 bytes, so the
             // file no longer counts as the same.
             move(recorded, path("music/ads/other.wav"));
             QFile grown(path("music/ads/other.wav"));
             ASSERT_TRUE(grown.open(QIODevice::Append));
             grown.write("678");
         },
         QString(), false},
        {"its inode taken by another file of the same size",
         [&] {
             // Truncating keeps the inode and "54321" is again five bytes, so of inode, size and
             // modification time just the last can tell this file from the recorded one.
             move(recorded, path("music/ads/take2.wav"));
             QFile other(path("music/ads/take2.wav"));
             ASSERT_TRUE(other.open(QIODevice::ReadWrite | QIODevice::Truncate));
             other.write("54321");
             ASSERT_TRUE(other.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
         },
         QString(), false},
    };
    for (const Case& c : cases) {
        // Whatever the previous case moved is cleared away, so that a leftover file cannot be
        // found in place of the one this case moves.
        QDir(path("music")).removeRecursively();
        QDir(path("elsewhere")).removeRecursively();
        for (const QString& name : QDir(sandbox).entryList(QDir::Files))
            QFile::remove(sandbox + QLatin1Char('/') + name);
        make(recorded, "12345");
        // The record has to be made between writing the file and changing it: the file is new in
        // each round, and its identity must be taken before the move.
        const QByteArray record = FileReference::createRecord(recorded);
        c.change();
        const FileReference::Resolution found = FileReference::resolveRecord(record, sandbox);
        EXPECT_EQ(found.path, c.expected) << c.name;
        EXPECT_EQ(found.needsUpdate, c.needsUpdate) << c.name;
        EXPECT_EQ(found.recordedPath, recorded) << c.name;
        // The same record goes through a stream as well, behind a four-byte length, to show that
        // read gives the path that resolveRecord found.
        QByteArray stored;
        QBuffer out(&stored);
        out.open(QIODevice::WriteOnly);
        BigEndianWriter writer(&out);
        writer.writeInt32(qint32(record.size()));
        writer.writeBytes(record);
        QBuffer in(&stored);
        in.open(QIODevice::ReadOnly);
        BigEndianReader reader(&in);
        EXPECT_EQ(FileReference::read(reader, sandbox), c.expected) << c.name << ", as a reader takes it";
    }
}

TEST_F(FileReferenceTest, RecordsThatAreNotOursResolveToNothing)
{
    const QByteArray ours = FileReference::createRecord(recorded);
    struct Case {
        const char* name;
        QByteArray record;
    };
    QByteArray otherVersion = ours;
    otherVersion[4] = 2;
    // The length bytes 0001 match the single path byte, so the record is well formed except that
    // its path does not start with a slash.
    QByteArray relativePath = QByteArray::fromHex("564c4e4b0100000161") + QByteArray(32, '\0');
    // The length of 3 covers the slash, the NUL and the "a". A C call would stop at the NUL and
    // see just "/", so such a path is refused.
    QByteArray nulInPath = QByteArray::fromHex("564c4e4b010000032f00") + "a" + QByteArray(32, '\0');
    // Each record breaks one rule of the layout. The one with length ffff claims 65535 path bytes
    // where a single one follows, so the length must be checked against the record's size before
    // the path is read.
    const Case cases[] = {
        {"empty", {}},
        {"foreign bytes", QByteArrayLiteral("bookmark data of another system")},
        {"other version", otherVersion},
        {"cut short", ours.left(ours.size() - 1)},
        {"path length beyond the record", QByteArray::fromHex("564c4e4b0100ffff2f")},
        {"relative path", relativePath},
        {"NUL inside the path", nulInPath},
    };
    for (const Case& c : cases) {
        const FileReference::Resolution found = FileReference::resolveRecord(c.record, sandbox);
        EXPECT_TRUE(found.path.isEmpty()) << c.name;
        EXPECT_TRUE(found.recordedPath.isEmpty()) << c.name;
        EXPECT_FALSE(found.needsUpdate) << c.name;
    }
}

// A file made under its raw name, which Qt's own calls cannot spell.
void makeRaw(const QByteArray& name, const QByteArray& bytes)
{
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(fd);
}

QByteArray pathBytesOf(const QByteArray& record)
{
    // The casts to quint8 matter where char is signed: a byte such as 0xE9 would otherwise become
    // negative and spoil the length. The record must hold at least its eight leading bytes.
    const int length = (quint8(record[6]) << 8) | quint8(record[7]);
    return record.mid(8, length);
}

TEST_F(FileReferenceTest, ANameThatIsNotUtf8IsKeptAsTheSystemsBytes)
{
    const QByteArray folder = QFile::encodeName(path("latin"));
    QDir().mkpath(path("latin"));
    const QByteArray raw = folder + "/caf\xE9.wav";
    makeRaw(raw, "12345");

    // A record written with those bytes, as a rack saved elsewhere holds it.
    QByteArray record = QByteArray::fromHex("564c4e4b0101");
    // The flag before the length says the identity is unknown, so the zeros after the path are not
    // compared. The path alone finds the file, and no update is asked for.
    record.append(char(raw.size() >> 8)).append(char(raw.size())).append(raw).append(QByteArray(32, '\0'));
    const FileReference::Resolution found = FileReference::resolveRecord(record, sandbox);
    ASSERT_FALSE(found.path.isEmpty()) << "the file is there";
    EXPECT_FALSE(found.needsUpdate);
    EXPECT_EQ(NativeFileNames::encode(found.path), raw);
    EXPECT_TRUE(NativeFileNames::exists(found.path));

    // Written again: the same bytes and the file's own identity.
    const QByteArray again = FileReference::createRecord(found.path);
    EXPECT_EQ(again[5], '\0') << "the identity is known";
    EXPECT_EQ(pathBytesOf(again), raw);
    EXPECT_NE(again.right(32).mid(8, 8).toHex(), "0000000000000000") << "inode";

    // Renamed to another name that is not UTF-8, it is found by that identity.
    const QByteArray moved = folder + "/caf\xE8-\xFF.wav";
    // The system call takes the bytes as they are. The inode stays the same, which the search
    // below relies on.
    ASSERT_EQ(::rename(raw.constData(), moved.constData()), 0);
    // The newer record is used here because it carries an identity; the first one could not find
    // the file under another name.
    const FileReference::Resolution search = FileReference::resolveRecord(again, sandbox);
    EXPECT_TRUE(search.needsUpdate);
    EXPECT_EQ(NativeFileNames::encode(search.path), moved);
}

TEST_F(FileReferenceTest, NamesRoundTripByteForByteAndUtf8ReadsAsBefore)
{
    // The utf8 flag tells which names must decode just as Qt decodes them. The replacement
    // character is valid UTF-8 when it is really in the name, so it must not be taken for a sign
    // of lost bytes.
    const struct {
        const char* name;
        QByteArray bytes;
        bool utf8;
    } cases[] = {
        {"plain", "/music/spot.wav", true},
        {"accented UTF-8", "/music/caf\xC3\xA9.wav", true},
        {"four-byte UTF-8", "/music/\xF0\x9F\x8E\xB5.wav", true},
        {"a lone Latin-1 byte", "/music/caf\xE9.wav", false},
        {"a cut sequence", "/music/\xE2\x82", false},
        {"an overlong slash", "/music/\xC0\xAF.wav", false},
        {"an encoded surrogate", "/music/\xED\xA0\x80.wav", false},
        {"beyond U+10FFFF", "/music/\xF4\x90\x80\x80.wav", false},
        {"the replacement character itself", "/music/\xEF\xBF\xBD.wav", true},
    };
    for (const auto& c : cases) {
        const QString decoded = NativeFileNames::decode(c.bytes);
        EXPECT_EQ(NativeFileNames::encode(decoded), c.bytes) << c.name;
        // For valid UTF-8 the decoded text must equal Qt's own, so ordinary paths read the same.
        // For the others Qt's decoding puts replacement characters in place of the bad bytes, and
        // encoding that text cannot give the name back.
        if (c.utf8)
            EXPECT_EQ(decoded, QString::fromUtf8(c.bytes)) << c.name;
        else
            EXPECT_NE(NativeFileNames::encode(QString::fromUtf8(c.bytes)), c.bytes) << c.name << ": Qt alone loses it";
    }
}

} // namespace
