#include "rack/rackwindow.h"
#include "remote/remoterackaccess.h"
#include "support/rackfixture.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using StartUpRacksTest = RackTest;

TEST_F(StartUpRacksTest, AFirstStartOpensRackOneAndWritesItsFile)
{
    application->Event_Open();
    ASSERT_NE(application->racks[0], nullptr);
    EXPECT_EQ(application->racks[0]->windowTitle(), QStringLiteral("Untitled 1"));
    EXPECT_TRUE(QFileInfo(rackFile(0)).isFile());
    EXPECT_NE(application->theOutputDevices, nullptr);
    EXPECT_NE(application->avFoundationClassMBS, nullptr);
    EXPECT_NE(remoteRackAccess(), nullptr) << "remote clients reach the racks";
    for (int i = 1; i < 51; ++i)
        EXPECT_EQ(application->racks[i], nullptr) << i;
}

TEST_F(StartUpRacksTest, HeldKeysOrAnotherVersionKeepTheRacksClosed)
{
    struct Case { const char* name; bool keysHeld; bool otherVersion; QString message; };
    const Case cases[] = {
        {"Shift and Control", true, false,
         "Shift and Control are pressed. The racks will not be automatically opened"},
        {"another version", false, true,
         "This is a different version of Velmora than previously run. Rack files will not be automatically "
         "opened. You should back up all of your Rack and Playlist files before using them, as they may no "
         "longer be usable with previous versions of Velmora after opening them with this version."},
    };
    for (const Case& c : cases) {
        restartApp();
        keyboard.shift = keyboard.control = c.keysHeld;
        messages.shown.clear();
        application->rackAutoOpen[0] = true;
        application->firstTimeNewVersion = c.otherVersion;
        application->numRacks = 50;
        application->OpenRacksOfTheLastRun();
        EXPECT_EQ(messages.shown, QStringList{c.message}) << c.name;
        EXPECT_EQ(application->racks[0], nullptr) << c.name;
    }
}

} // namespace
