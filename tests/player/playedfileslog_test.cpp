/*
 * Pins the text of a log line and the way lines reach the log file. Line puts start date, start
 * time, played time, title and file name into one comma-separated string, and Append adds such a
 * string and a newline to the end of a file. Append reports failure by returning false, which the
 * last test provokes with paths that can't serve as a log.
 */
#include "player/playedfileslog.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class PlayedFilesLogTest : public ::testing::Test {
protected:
    // The expected dates, such as 3/9/26, need the US English short format. The default locale
    // belongs to the whole process, so TearDown puts the system's back for later tests.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
    QTemporaryDir folder;
};

TEST_F(PlayedFilesLogTest, LineHoldsDateTimePlayedTimeTitleAndFileName)
{
    struct Case {
        const char* name;
        QDateTime start;
        qint64 played;
        QString title;
        QString expected;
    };
    const QDate day(2026, 3, 9);
    // Played time is in seconds and padded, while the start time is not: 187 is 3 * 60 + 7, giving
    // 00:03:07, but 9:05:03 is written 9:5:3.
    const Case cases[] = {
        {"no leading zeros in the start time", QDateTime(day, QTime(9, 5, 3)), 187, QStringLiteral("Morning Jingle"),
         QStringLiteral("3/9/26,9:5:3,00:03:07,Morning Jingle,jingle1.mp3")},
        {"afternoon on the 24-hour clock", QDateTime(day, QTime(14, 7, 0)), 75, QStringLiteral("Bed"),
         QStringLiteral("3/9/26,14:7:0,00:01:15,Bed,jingle1.mp3")},
        {"a comma in the title stays", QDateTime(day, QTime(0, 0, 0)), 0, QStringLiteral("News, sport"),
         QStringLiteral("3/9/26,0:0:0,00:00:00,News, sport,jingle1.mp3")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayedFilesLog::Line(c.start, c.played, c.title, QStringLiteral("jingle1.mp3")), c.expected) << c.name;
}

TEST_F(PlayedFilesLogTest, AppendCreatesTheFileAndAddsUtf8Lines)
{
    const QString path = folder.filePath(QStringLiteral("played.txt"));
    ASSERT_TRUE(PlayedFilesLog::Append(path, QStringLiteral("a,Café")));
    ASSERT_TRUE(PlayedFilesLog::Append(path, QStringLiteral("b")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The é takes two bytes in UTF-8, and the second call must keep the first line.
    EXPECT_EQ(file.readAll(), QByteArray("a,Caf\xc3\xa9\nb\n"));
}

TEST_F(PlayedFilesLogTest, AppendRefusesWhatIsNotARegularFile)
{
    const QString fifo = folder.filePath(QStringLiteral("fifo"));
    // Nothing reads this FIFO, so an ordinary open for writing would wait for ever and hang the
    // test.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case {
        const char* name;
        QString path;
    };
    const Case cases[] = {
        {"a folder", folder.path()},
        {"a FIFO, which would block", fifo},
        {"a missing folder", folder.filePath(QStringLiteral("missing/played.txt"))},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(PlayedFilesLog::Append(c.path, QStringLiteral("x"))) << c.name;
}

} // namespace
