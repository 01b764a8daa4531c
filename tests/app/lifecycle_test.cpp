/*
 * Drives the application through start, quit and the next start, and checks what each step leaves
 * in memory, on screen and on disk. The fixture owns the windows, while the application reaches
 * them through its rack slots and window stack. Tests prepare files or settings before
 * startWithoutRacks(), because the start is what reads names and removes leftovers. Those that
 * look at the shutdown result call FileQuit() first and Event_Close() after it. restartApp() then
 * gives a fresh application over the same folders.
 */
#include "app/menubar.h"
#include "app/shelltestsupport.h"
#include "app/shellwindow.h"
#include "platform/os/privatetempfolder.h"
#include "remote/tallypoll.h"
#include "support/apptest.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <memory>
#include <numeric>

namespace {

// Owns the windows a test opens, so the pointers handed to tests stay valid until TearDown()
// clears the vector.
class LifecycleTest : public AppTest {
protected:
    void TearDown() override
    {
        // The slots are emptied first, while the application still exists and before the windows
        // they refer to are destroyed. The base class then tears down, and the windows go last, so
        // no slot refers to a deleted window.
        for (int i = 0; i < App::rackSlots; ++i)
            application->setRack(i, nullptr);
        AppTest::TearDown();
        windows.clear();
    }
    TestWindow* window(int rackIndex = -1)
    {
        windows.emplace_back(rackIndex < 0 ? new TestWindow : AddStandInRack(*application, rackIndex));
        if (rackIndex < 0)
            application->windowStack().add(windows.back().get());
        application->windowStack().showAndRaise(windows.back().get());
        return windows.back().get();
    }
    // The null test comes first, so the answer is false both when there is no shell window and
    // when it is hidden.
    bool shellShown() const { return application->shellWindow() && application->shellWindow()->isVisible(); }

    std::vector<std::unique_ptr<TestWindow>> windows;
};

TEST_F(LifecycleTest, StartUpNamesTheFiftyRacksAndTheirMenuItems)
{
    EXPECT_EQ(application->numRacks(), 0);
    startWithoutRacks();
    EXPECT_EQ(application->numRacks(), 50);
    // The list is one longer than the number of racks, so its size must not be used as the rack
    // count.
    EXPECT_EQ(application->racks().size(), 51);
    // Names are indexed from 0 but numbered from 1: index 0 is "Untitled 1" and index 49 is
    // "Untitled 50".
    EXPECT_EQ(application->rackNames()[0], "Untitled 1");
    EXPECT_EQ(application->rackNames()[49], "Untitled 50");
    EXPECT_EQ(application->menuBar().RackItem(0)->text(), "Untitled 1");
    EXPECT_EQ(application->menuBar().RackItem(49)->text(), "Untitled 50");
    EXPECT_TRUE(application->ourRacksFolder().endsWith("/VelmoraRacks"));
}

TEST_F(LifecycleTest, StartUpStartsTheApplicationTimers)
{
    startWithoutRacks();
    ASSERT_NE(application->tallyPoll(), nullptr);
    EXPECT_TRUE(application->tallyPoll()->isActive());
    EXPECT_EQ(application->tallyPoll()->interval(), 500);
    EXPECT_EQ(application->theServerSocket(), nullptr);
    // The expectations below are for a start with this setting off, so the test stops here if it
    // is on.
    ASSERT_FALSE(application->preferences().prefsMIDI);
    ASSERT_NE(application->midiPoll(), nullptr);
    EXPECT_TRUE(application->midiPoll()->isActive());
    EXPECT_EQ(application->midiPoll()->interval(), 100);
    EXPECT_FALSE(application->midiPoll()->isSingleShot());
    EXPECT_EQ(application->theMIDIStream(), nullptr);
}

TEST_F(LifecycleTest, StartUpReadsTheRackNamesFromTheRackFiles)
{
    // Both the file and the menu order are in place before the start, since the names are read
    // during it.
    writeFile(documents() + "/VelmoraRacks/Rack 3", QByteArray::fromHex("0065004b074d6f726e696e67"));
    // Positions count from 0 and racks from 1. Position 2 therefore gets rack 3, which is why the
    // name from the file "Rack 3" is expected at index 2.
    for (int p = 0; p < 50; ++p)
        application->setRackAtMenuPosition(p, p + 1);
    startWithoutRacks();
    EXPECT_EQ(application->rackNames()[2], "Morning");
    EXPECT_EQ(application->menuBar().RackItem(2)->text(), "Morning");
}

TEST_F(LifecycleTest, StartUpRemovesTheTemporaryFilesOfSavesThatAKillCutShort)
{
    const QString racks = documents() + "/VelmoraRacks";
    // The name prefix marks a cut save, in the racks folder, its Backups folder and the
    // configuration folder alike.
    const QStringList leftovers = {racks + "/.velmora-save-fPCxCH", racks + "/Backups/.velmora-save-xYz123",
                                   configFolder() + "/.velmora-save-Ab12Cd"};
    // These carry the same kind of six-character ending but lack the prefix, so an ending alone
    // must not get a file removed.
    const QStringList kept = {racks + "/Rack 1",
                              racks + "/Rack 1.fPCxCH",
                              racks + "/Backups/Rack 3-backup-20260101010101.xYz123",
                              racks + "/Notes.fPCxCH",
                              configFolder() + "/VelmoraPrefs.Ab12Cd",
                              configFolder() + "/Other.Ab12Cd"};
    // All files get the same content, so just the name and folder can tell the two groups apart.
    for (const QString& path : leftovers + kept)
        writeFile(path, "x");
    startWithoutRacks();
    for (const QString& path : leftovers)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    for (const QString& path : kept)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
}

// In the lists folder any name may be the user's: a copy named "Drive.friday"
// beside its list "Drive" is the user's own, whatever it holds, and stays
// however often the program starts.
TEST_F(LifecycleTest, StartUpRemovesCutSavesOfListsAndNothingElse)
{
    const QString lists = documents() + "/VelmoraPlayLists/";
    const QByteArray playlist = QByteArray::fromHex("00ca0000");
    const QByteArray timed = QByteArray::fromHex("012d0000");
    struct Case {
        const char* name;
        QByteArray bytes;
        bool removed;
    };
    // Two empty files show that the name decides: "Drive.a1B2c3" stays and ".velmora-save-Zz9Zz9"
    // goes. Equal bytes give the same proof, as "Drive.friday" stays while ".velmora-save-SkGbQI"
    // goes.
    const Case cases[] = {
        {"Drive", playlist, false},
        {"Drive.friday", QByteArray::fromHex("00ca0003"), false},
        {"Drive.a1B2c3", QByteArray(), false},
        {"Night", timed, false},
        {"Night.sunday", QByteArray::fromHex("012d0001"), false},
        {".velmora-save-SkGbQI", QByteArray::fromHex("00ca0003"), true},
        {".velmora-save-Zz9Zz9", QByteArray(), true},
        {"song.wav", "RIFF", false},
    };
    for (const Case& c : cases)
        writeFile(lists + c.name, c.bytes);
    // The files are written once, before the loop, so a kept file has to survive five starts in a
    // row and a removed one must not come back.
    for (int start = 0; start < 5; ++start) {
        startWithoutRacks();
        for (const Case& c : cases)
            EXPECT_EQ(QFileInfo::exists(lists + c.name), !c.removed) << c.name << ", start " << start;
        restartApp();
    }
}

TEST_F(LifecycleTest, StartUpRemovesWhatAnEarlierRunLeftInTheTemporaryFolder)
{
    QFile leftover;
    const QString path = PrivateTempFolder::createFile("docsVL.pdf", leftover);
    ASSERT_FALSE(path.isEmpty());
    // The handle is closed before the start because some platforms refuse to delete a file that is
    // still open.
    leftover.close();
    startWithoutRacks();
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(LifecycleTest, TheSmallVelmoraWindowCarriesTheMenusWhileNoWindowIsVisible)
{
    startWithoutRacks();
    ASSERT_TRUE(shellShown());
    EXPECT_EQ(application->shellWindow()->windowTitle(), "Velmora");
    EXPECT_EQ(application->windowStack().count(), 0);
    EXPECT_EQ(application->windowStack().front(), nullptr);

    // Showing a rack takes the small window away and hiding the rack brings it back. The hidden
    // rack still counts in the stack, so it is visibility and not the count that matters.
    TestWindow* rack = window(0);
    EXPECT_FALSE(shellShown());
    rack->hide();
    EXPECT_TRUE(shellShown());
    EXPECT_EQ(application->windowStack().count(), 1);
    application->menuBar().EnableMenuItems();
    // The stack still holds the hidden rack, yet there is no visible window to close, so the item
    // is off.
    EXPECT_FALSE(application->menuBar().Item("FileCloseWind")->isEnabled());
}

TEST_F(LifecycleTest, QuitRecordsTheVisibleRacksAndClosesEveryWindow)
{
    startWithoutRacks();
    // Every rack starts out marked, so a mark found cleared after the quit for a rack without a
    // window, such as 0 or 49, was cleared by the quit.
    for (int i = 0; i < App::rackSlots; ++i)
        application->setRackOpensAtStart(i, true);
    TestWindow* shown = window(4);
    TestWindow* closedByUser = window(2);
    closedByUser->hide();
    // The mark of the hidden rack is cleared by hand; the quit must not set it again.
    application->setRackOpensAtStart(2, false);
    TestWindow* other = window();

    // The false here is the handler's answer to the menu and not a failed quit. Whether the quit
    // went through shows in quitting() and exitRequests.
    EXPECT_FALSE(application->FileQuit());
    EXPECT_TRUE(application->preferences().rackAutoOpen[4]);
    EXPECT_FALSE(application->preferences().rackAutoOpen[2]);
    EXPECT_FALSE(application->preferences().rackAutoOpen[0]);
    EXPECT_FALSE(application->preferences().rackAutoOpen[49]);
    EXPECT_TRUE(application->quitting());
    EXPECT_EQ(exitRequests, 1);
    EXPECT_FALSE(shown->isVisible());
    EXPECT_FALSE(other->isVisible());
    EXPECT_FALSE(shellShown());
}

TEST_F(LifecycleTest, AWindowThatRefusesToCloseCancelsTheQuit)
{
    startWithoutRacks();
    // One refusal is enough: the quit is called off, quitting() goes back to false and no exit is
    // requested.
    window()->refusesClose = true;
    application->FileQuit();
    EXPECT_FALSE(application->quitting());
    EXPECT_EQ(exitRequests, 0);
}

TEST_F(LifecycleTest, ClosingTheSmallWindowQuits)
{
    startWithoutRacks();
    ASSERT_TRUE(shellShown());
    // FileQuit() is not called here; closing the small window must lead to the quit by itself.
    application->shellWindow()->close();
    EXPECT_TRUE(application->quitting());
    EXPECT_FALSE(shellShown());
}

TEST_F(LifecycleTest, ARunRemembersTheRacksOpenAtQuitForTheNextStart)
{
    startWithoutRacks();
    ASSERT_TRUE(application->preferences().rackAutoOpen[0]); // first start: rack 1 is marked
    // Rack index 3 is the one rack visible at the quit, so its mark must be set and the
    // first-start mark of index 0 must be gone.
    window(3);
    application->FileQuit();
    application->Event_Close();
    ASSERT_TRUE(QFileInfo(application->PrefsFilePath()).isFile());

    for (int i = 0; i < App::rackSlots; ++i)
        application->setRack(i, nullptr);
    restartApp();
    startWithoutRacks();
    EXPECT_TRUE(application->preferences().rackAutoOpen[3]);
    EXPECT_FALSE(application->preferences().rackAutoOpen[0]);
    // The second start finds the preferences of the first, so it does not count as a first run and
    // shows no message.
    EXPECT_FALSE(application->firstTimeNewVersion());
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(LifecycleTest, ShutDownDeletesTheTemporaryFiles)
{
    startWithoutRacks();
    const QString copy = writeFile(PrivateTempFolder::path() + "/docsVL.pdf", "%PDF");
    // The file is registered by its path, and it must be gone once the quit and the close event
    // have both run.
    application->addTemporaryFile(copy);
    application->FileQuit();
    application->Event_Close();
    EXPECT_FALSE(QFileInfo::exists(copy));
}

} // namespace
