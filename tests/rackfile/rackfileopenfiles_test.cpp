/*
 * Runs a rack save and a rack load while the process has no file descriptor left, and checks that
 * no cart data is lost either way. Each test first saves a good rack and keeps its bytes, then
 * uses up the descriptors inside a block, so that they are free again when the file, the folder
 * and the shown messages are compared.
 */
#include "support/openfilesusedup.h"
#include "support/rackfixture.h"

#include <QDir>
#include <QFile>

namespace {

class RackFileOpenFilesTest : public RackTest {
protected:
    void SetUp() override
    {
        RackTest::SetUp();
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "the sanitizers' own checks need free file descriptors, which these tests use up";
#endif
    }

    QStringList racksFolderEntries() const
    {
        // Hidden files are listed too, so a temporary file with a leading dot would also show up
        // as a leftover.
        return QDir(application->ourRacksFolder()).entryList(QDir::Files | QDir::Hidden);
    }
};

TEST_F(RackFileOpenFilesTest, ASaveWithNoFileLeftToOpenFailsWithAMessageAndLosesNothing)
{
    RackWindow* rack = openRack(3);
    rack->cart(0)->title = QStringLiteral("Kept");
    ASSERT_TRUE(rack->WriteRack(false));
    const QByteArray saved = rackFileBytes(3);
    const QStringList entries = racksFolderEntries();
    messages.shown.clear();

    rack->cart(0)->title = QStringLiteral("Changed");
    {
        OpenFilesUsedUp used(0);
        ASSERT_TRUE(used.holding());
        EXPECT_FALSE(rack->WriteRack(false));
    }
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown.first().contains(QStringLiteral("could not be saved")))
        << messages.shown.first().toStdString();
    EXPECT_TRUE(messages.shown.first().contains(QStringLiteral("Too many open files")))
        << messages.shown.first().toStdString();
    EXPECT_EQ(rackFileBytes(3), saved) << "the old file stays";
    EXPECT_EQ(racksFolderEntries(), entries) << "nothing half-written is left";

    ASSERT_TRUE(rack->WriteRack(false)) << "once files are free again the save goes through";
    EXPECT_NE(rackFileBytes(3), saved);
}

TEST_F(RackFileOpenFilesTest, ARackOpenedWithNoFileLeftSaysWhyAndKeepsItsFile)
{
    RackWindow* source = openRack(0);
    source->cart(0)->title = QStringLiteral("Kept");
    ASSERT_TRUE(source->WriteRack(false));
    const QByteArray body = rackFileBytes(0);
    // Rack index 12 gets a valid file, a copy of the one saved for index 0, so only the lack of
    // descriptors can make it unreadable. The messages count racks from 1, hence "Rack 13".
    writeFile(rackFile(12), body);
    messages.shown.clear();

    RackWindow* rack = nullptr;
    {
        OpenFilesUsedUp used(0);
        ASSERT_TRUE(used.holding());
        rack = openRack(12);
    }
    ASSERT_NE(rack, nullptr);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.first(), QStringLiteral("Rack 13 could not be read: too many files are open. Its file "
                                                     "will be kept in the Backups folder before the rack is saved."));
    EXPECT_EQ(rackFileBytes(12), body) << "not overwritten on opening";

    // This save replaces a file whose contents never reached the window, so the copy in the backup
    // folder is the only place the old carts remain.
    ASSERT_TRUE(rack->FileSaveRack());
    const QStringList kept = QStringList(backups()).filter(QStringLiteral("Rack 13-unreadable-"));
    ASSERT_EQ(kept.size(), 1);
    QFile original(application->ourBackupRacksFolder() + QLatin1Char('/') + kept.first());
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), body) << "the rack as it was is safe before its file is replaced";
}

} // namespace
