/*
 * Checks the table that turns a device name into an output, and the routing of a player through
 * it. Names, uids and ids share one index: entry 0 is the empty default and entry k belongs to the
 * engine's device k - 1. Routing looks the name up there and ends on the default output, an empty
 * uid, if the name or its uid is not found. Tests that lend the application a local table put null
 * back at their end.
 */
#include "player/myoutputdevicesclass.h"

#include "platform/audio/audioplayer.h"
#include "player/mymovieclass.h"
#include "player/playertestsupport.h"

namespace {

class OutputDevicesTest : public PlayerTest {};

TEST_F(OutputDevicesTest, TheListHoldsTheServersDevicesAfterAnEmptyEntry)
{
    MyOutputDevicesClass list;
    // Before the first search there are two empty names but no uids, so the lists cannot be read
    // side by side yet.
    EXPECT_EQ(list.outputComponentNames, QStringList({QString(), QString()}));
    EXPECT_TRUE(list.outputComponentUIDs.isEmpty());
    list.FindOutputComponents();
    const QList<AudioDevice> devices = AudioEngine::instance().devices();
    ASSERT_EQ(list.numOutputComponents, devices.size());
    // The count leaves entry 0 out: two devices give a count of 2 and three names.
    ASSERT_EQ(list.outputComponentNames.size(), devices.size() + 1);
    EXPECT_EQ(list.outputComponentNames[0], QString());
    EXPECT_EQ(list.outputComponentUIDs[0], QString());
    EXPECT_EQ(list.outputComponentIDs[0], 0);
    for (int k = 1; k <= devices.size(); ++k) {
        EXPECT_EQ(list.outputComponentNames[k], devices[k - 1].name) << k;
        EXPECT_EQ(list.outputComponentUIDs[k], devices[k - 1].uid) << k;
    }
    list.FindOutputComponents();
    EXPECT_EQ(list.outputComponentNames.size(), devices.size() + 1) << "built afresh, not appended";
}

TEST_F(OutputDevicesTest, RoutingByNameReachesTheLastDeviceOfThatNameElseTheDefault)
{
    const QList<AudioDevice> devices = AudioEngine::instance().devices();
    ASSERT_GE(devices.size(), 2) << "the offline backend lists two devices";
    MyOutputDevicesClass list;
    // Filled by hand so that Desk occurs twice, at 1 and 3, with different uids. Routing to it
    // must give the uid at 3, and Booth the one at 2.
    list.outputComponentIDs = {0, 1, 2, 3};
    list.outputComponentNames = {QString(), QStringLiteral("Desk"), QStringLiteral("Booth"), QStringLiteral("Desk")};
    list.outputComponentUIDs = {QString(), devices[0].uid, devices[0].uid, devices[1].uid};
    list.numOutputComponents = 3;
    application->theOutputDevices = &list;

    const struct {
        const char* name;
        QString device;
        QString uid;
    } cases[] = {
        {"the last of two equal names", QStringLiteral("Desk"), devices[1].uid},
        {"a single name", QStringLiteral("Booth"), devices[0].uid},
        {"an unknown name", QStringLiteral("Gone"), QString()},
        {"the empty name", QString(), QString()},
        {"another letter case", QStringLiteral("desk"), QString()},
    };
    for (const auto& c : cases) {
        MyMovieClass movie;
        movie.OpenAsMovie(sound(QStringLiteral("a.wav"), 3.0));
        // The player starts on a device other than the expected one, or a routing that did nothing
        // could pass. Where the default is expected, that is the first device.
        movie.player->setCurrentDevice(devices[0].uid == c.uid ? devices[1].uid : devices[0].uid);
        application->SetMovieOutputComponent(&movie, c.device, 1, 2);
        EXPECT_EQ(movie.player->currentDevice(), c.uid) << c.name;
    }
    application->theOutputDevices = nullptr;
}

TEST_F(OutputDevicesTest, RoutingStopsThePlayerAndKeepsItsPosition)
{
    MyOutputDevicesClass list;
    list.FindOutputComponents();
    application->theOutputDevices = &list;
    MyMovieClass movie;
    movie.OpenAsMovie(sound(QStringLiteral("a.wav"), 3.0));
    movie.Play(QStringLiteral("A"), false, false);
    // Well away from 0, so a routing that took the sound back to its beginning would show.
    movie.setTime(1.25);
    application->SetMovieOutputComponent(&movie, list.outputComponentNames.value(1), 0, 0);
    EXPECT_FALSE(movie.player->isPlaying());
    EXPECT_DOUBLE_EQ(movie.time(), 1.25);
    application->theOutputDevices = nullptr;
}

TEST_F(OutputDevicesTest, AUidTheServerNoLongerListsOrNoListGivesTheDefaultOutput)
{
    const QString listed = AudioEngine::instance().devices().value(0).uid;
    MyMovieClass movie;
    movie.OpenAsMovie(sound(QStringLiteral("a.wav"), 1.0));
    movie.player->setCurrentDevice(listed);
    // The table is passed in directly here: the name is found at entry 1, but the engine has no
    // device with that uid.
    movie.SetMovieOutputComponent(QStringLiteral("Old"), 0, 0, {0, 1}, {QString(), QStringLiteral("Old")},
                                  {QString(), QStringLiteral("unplugged-sink")});
    EXPECT_EQ(movie.player->currentDevice(), QString()) << "unplugged";

    // Back on a listed device, or the default left by the step above would pass for the result of
    // this one.
    movie.player->setCurrentDevice(listed);
    application->SetMovieOutputComponent(&movie, QStringLiteral("Old"), 0, 0);
    EXPECT_EQ(movie.player->currentDevice(), QString()) << "no list yet";
}

} // namespace
