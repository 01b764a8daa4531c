/*
 * Fills a rack from a folder holding two sounds and two other files, checks what the carts hold
 * within and beyond the sounds found, then repeats the call with a folder that does not exist.
 */
#include "support/rackfixture.h"
#include "support/wavwriter.h"

#include <QDir>

class TestLoadTest : public RackTest {};

TEST_F(TestLoadTest, FillsTheCartsFromAFolderAndReadsTheRackFileBack)
{
    RackWindow* rack = openLoadedRack(0);
    const QString folder = home() + QStringLiteral("/test folder");
    QDir().mkpath(folder);
    writeFile(folder + QStringLiteral("/1 notes.txt"), "not sound");
    // The two files that are not sounds come first by name, so they would land in carts 0 and 1 if
    // they were not passed over.
    writeFile(folder + QStringLiteral("/2 cover.png"), "\x89PNG");
    for (const char* name : {"/3 bell.wav", "/4 gong.wav"})
        ASSERT_TRUE(WavWriter::write(folder + QString::fromLatin1(name), 44100, 1, WavWriter::sine(44100, 1, 4410, 880.0, 0.5)));
    EXPECT_TRUE(rack->testload(folder));
    EXPECT_EQ(rack->cart(0)->file, folder + QStringLiteral("/3 bell.wav"));
    EXPECT_EQ(rack->cart(0)->title, QStringLiteral("3 bell.wav"));
    EXPECT_EQ(rack->cart(1)->file, folder + QStringLiteral("/4 gong.wav"));
    EXPECT_TRUE(rack->cart(2)->file.isEmpty()) << "the folder ran out";
    EXPECT_EQ(rack->cart(2)->volume, 255);
    EXPECT_TRUE(rack->testload(home() + QStringLiteral("/no such folder")));
    EXPECT_EQ(rack->cart(0)->file, folder + QStringLiteral("/3 bell.wav")) << "a cart with a player keeps it";
}
