#include "platform/os/filereference.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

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
    head.append(static_cast<char>(pathBytes.size() >> 8)).append(static_cast<char>(pathBytes.size()));
    ASSERT_EQ(record.size(), head.size() + pathBytes.size() + 32);
    EXPECT_EQ(record.left(head.size()).toHex(), head.toHex());
    EXPECT_EQ(record.mid(head.size(), pathBytes.size()), pathBytes);
    const QByteArray identity = record.right(32);
    EXPECT_NE(identity.mid(8, 8).toHex(), "0000000000000000") << "inode";
    EXPECT_EQ(identity.mid(16, 8).toHex(), "0000000000000005") << "size";
    const qint64 modifiedNs = qFromBigEndian<qint64>(identity.constData() + 24);
    EXPECT_EQ(modifiedNs / 1'000'000,
              QFileInfo(recorded).lastModified().toMSecsSinceEpoch()) << "modification time";
}

TEST_F(FileReferenceTest, AMissingFileIsRecordedByItsPathAlone)
{
    const QString missing = path("unplugged/drive/intro.wav");
    const QByteArray record = FileReference::createRecord(missing);
    EXPECT_EQ(record.mid(4, 2).toHex(), "0101") << "version 1, identity unknown";
    EXPECT_EQ(record.right(32), QByteArray(32, '\0'));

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
    const Case cases[] = {
        {"unchanged", [] {}, recorded, false},
        {"renamed in its folder", [&] { move(recorded, path("music/ads/spot 2.wav")); },
         path("music/ads/spot 2.wav"), true},
        {"moved to a sibling folder", [&] { move(recorded, path("music/jingles/spot.wav")); },
         path("music/jingles/spot.wav"), true},
        {"its folder renamed", [&] { QDir().rename(path("music/ads"), path("music/adverts")); },
         path("music/adverts/spot.wav"), true},
        {"moved into the managed files folder",
         [&] { move(recorded, sandbox + QStringLiteral("/0A1B.wav")); },
         sandbox + QStringLiteral("/0A1B.wav"), true},
        {"moved out of reach", [&] { move(recorded, path("elsewhere/deep/down/spot.wav")); },
         QString(), false},
        {"deleted", [&] { QFile::remove(recorded); }, QString(), false},
        {"moved and grown", [&] {
             move(recorded, path("music/ads/other.wav"));
             QFile grown(path("music/ads/other.wav"));
             ASSERT_TRUE(grown.open(QIODevice::Append));
             grown.write("678");
         },
         QString(), false},
    };
    for (const Case& c : cases) {
        QDir(path("music")).removeRecursively();
        QDir(path("elsewhere")).removeRecursively();
        for (const QString& name : QDir(sandbox).entryList(QDir::Files))
            QFile::remove(sandbox + QLatin1Char('/') + name);
        make(recorded, "12345");
        const QByteArray record = FileReference::createRecord(recorded);
        c.change();
        const FileReference::Resolution found = FileReference::resolveRecord(record, sandbox);
        EXPECT_EQ(found.path, c.expected) << c.name;
        EXPECT_EQ(found.needsUpdate, c.needsUpdate) << c.name;
        EXPECT_EQ(found.recordedPath, recorded) << c.name;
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
    QByteArray relativePath = QByteArray::fromHex("564c4e4b0100000161") + QByteArray(32, '\0');
    QByteArray nulInPath = QByteArray::fromHex("564c4e4b010000032f00") + "a" + QByteArray(32, '\0');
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

} // namespace
