/*
 * Exercises the opening of racks marked to open at start: one rack for each call of
 * OpenNextRackOfTheLastRun, and none once a quit has begun. Tests that tick by hand set marks with
 * setRackOpensAtStart, save them with WritePrefs and then call Event_Open, so that they can look
 * at the state between two ticks. Indexes count from 0, so index 0 is the rack titled "Untitled
 * 1".
 */
#include "rack/rackwindow.h"
#include "remote/remoterackaccess.h"
#include "support/rackfixture.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using StartUpRacksTest = RackTest;

TEST_F(StartUpRacksTest, AFirstStartOpensRackOneAndWritesItsFile)
{
    startUp();
    ASSERT_NE(application->racks()[0], nullptr);
    EXPECT_EQ(application->racks()[0]->windowTitle(), QStringLiteral("Untitled 1"));
    EXPECT_TRUE(QFileInfo(rackFile(0)).isFile());
    EXPECT_NE(application->outputDevices(), nullptr);
    EXPECT_NE(application->finishReceiver(), nullptr);
    EXPECT_NE(remoteRackAccess(), nullptr) << "remote clients reach the racks";
    // Index 50 is read too, so the array behind racks() must have at least 51 entries.
    for (int i = 1; i < 51; ++i)
        EXPECT_EQ(application->racks()[i], nullptr) << i;
}

TEST_F(StartUpRacksTest, HeldKeysOrAnotherVersionKeepTheRacksClosed)
{
    struct Case {
        const char* name;
        bool keysHeld;
        bool otherVersion;
        QString message;
    };
    const Case cases[] = {
        {"Shift and Control", true, false, "Shift and Control are pressed. The racks will not be automatically opened"},
        {"another version", false, true,
         "This is a different version of Velmora than previously run. Rack files will not be automatically "
         "opened. You should back up all of your Rack and Playlist files before using them, as they may no "
         "longer be usable with previous versions of Velmora after opening them with this version."},
    };
    for (const Case& c : cases) {
        // Each case starts from a new application, so neither racks nor flags carry over from the
        // case before.
        restartApp();
        keyboard.shift = keyboard.control = c.keysHeld;
        messages.shown.clear();
        // Rack 0 is marked to open, so finding it closed below means the start was held back, not
        // that there was nothing to open.
        application->setRackOpensAtStart(0, true);
        application->setFirstTimeNewVersion(c.otherVersion);
        application->setNumRacks(50);
        application->OpenRacksOfTheLastRun();
        finishOpeningRacks();
        EXPECT_EQ(messages.shown, QStringList{c.message}) << c.name;
        EXPECT_EQ(application->racks()[0], nullptr) << c.name;
    }
}

TEST_F(StartUpRacksTest, RacksOpenOnePerTickAfterTheRemoteListens)
{
    for (int k : {2, 5, 9})
        application->setRackOpensAtStart(k, true);
    application->WritePrefs();
    application->Event_Open();
    EXPECT_FALSE(application->started());
    for (int k = 0; k < 50; ++k)
        EXPECT_EQ(application->racks()[k], nullptr) << "nothing opens before the event loop runs: " << k;
    EXPECT_NE(remoteRackAccess(), nullptr) << "the remote reaches the racks from the start";

    // Index 5 lies between the other two marks, so the second tick meets a rack that is already
    // open. It must pass over it and open index 9 in the same tick, which settles three marks in
    // two ticks.
    application->OpenRack(5); // the user opens rack 6 from the menu meanwhile
    ASSERT_TRUE(application->OpenNextRackOfTheLastRun());
    EXPECT_NE(application->racks()[2], nullptr);
    EXPECT_EQ(application->racks()[9], nullptr) << "one rack per tick";
    RackWindow* sixth = application->racks()[5];
    ASSERT_TRUE(application->OpenNextRackOfTheLastRun());
    EXPECT_EQ(application->racks()[5], sixth) << "a rack already open is not opened again";
    EXPECT_NE(application->racks()[9], nullptr);
    EXPECT_FALSE(application->OpenNextRackOfTheLastRun());
    EXPECT_TRUE(application->started()) << "start-up ends with the last rack";
}

TEST_F(StartUpRacksTest, AQuitWhileRacksOpenKeepsTheOthersForTheNextStart)
{
    for (int k : {1, 3})
        application->setRackOpensAtStart(k, true);
    application->WritePrefs();
    application->Event_Open();
    // This tick opens index 1, so index 3 is still waiting when the quit begins.
    ASSERT_TRUE(application->OpenNextRackOfTheLastRun());
    application->FileQuit();
    EXPECT_FALSE(application->OpenNextRackOfTheLastRun());
    EXPECT_EQ(application->racks()[3], nullptr) << "no rack opens once the quit has begun";
    application->Event_Close();

    // A new application reads the preferences back, so the marks checked below come from what was
    // saved and not from memory.
    restartApp();
    application->ReadPrefs();
    EXPECT_TRUE(application->preferences().rackAutoOpen[1]);
    EXPECT_TRUE(application->preferences().rackAutoOpen[3]) << "the rack that had no time to open opens next time";
}

} // namespace
