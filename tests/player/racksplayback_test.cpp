/*
 * Checks the application's commands that reach across racks, using one visible and one hidden rack
 * that both have a playing cart. Stops and the tally poll must take in the hidden rack, while
 * setting fade rates must pass it by. Each test starts from the state built in SetUp and reads the
 * result straight from the carts, the queue or the last serial output value.
 */
#include "../rack/rackplaybackfixture.h"

#include "remote/tallypoll.h"
#include "remote/tallyportregistry.h"
#include "support/fakeseriallines.h"

#include <gtest/gtest.h>

namespace {

class RacksPlaybackTest : public RackPlaybackTest {
protected:
    // Two racks, the second one hidden as a user close leaves it, each with a
    // playing cart and the first with a queued one.
    void SetUp() override
    {
        RackPlaybackTest::SetUp();
        shown = &quietRack(0);
        hidden = &quietRack(1);
        loaded(*shown, 0, QStringLiteral("front")).Play();
        loaded(*shown, 1, QStringLiteral("waiting"));
        // The queue holds cart indexes, so this is the cart titled "waiting" loaded just above.
        shown->cartQueue = {1};
        loaded(*hidden, 0, QStringLiteral("behind")).Play();
        hidden->hide();
    }

    RackWindow* shown = nullptr;
    RackWindow* hidden = nullptr;
};

TEST_F(RacksPlaybackTest, ThePanicStopSilencesHiddenRacksAndEmptiesTheQueues)
{
    application->StopAllRacksPlayback();
    EXPECT_FALSE(shown->cart(0)->playing);
    EXPECT_FALSE(hidden->cart(0)->playing) << "a hidden rack is stopped too";
    EXPECT_TRUE(shown->cartQueue.isEmpty());
}

TEST_F(RacksPlaybackTest, TheStopWithFadesUsesEachCartsOwnStopAndKeepsTheQueues)
{
    // This preference decides what the same command does: on, the carts begin a fade and keep
    // playing; off, they stop at once.
    application->setPreference(&Preferences::prefsFadeoutCartRatherThanStopping, true);
    application->StopAllRacksPlaybackCanFade();
    EXPECT_TRUE(shown->cart(0)->playing) << "still sounding while it fades out";
    EXPECT_TRUE(shown->cart(0)->fading);
    EXPECT_TRUE(hidden->cart(0)->fading);
    EXPECT_EQ(shown->cartQueue, QList<int>{1});

    application->setPreference(&Preferences::prefsFadeoutCartRatherThanStopping, false);
    // Ends the fade left from the first half, so the cart can be played afresh and then paused.
    shown->cart(0)->ForceStopPlaying();
    shown->cart(0)->Play();
    shown->cart(0)->PausePlaying();
    application->StopAllRacksPlaybackCanFade();
    EXPECT_FALSE(shown->cart(0)->playing) << "a paused cart counts as playing and is stopped";
}

TEST_F(RacksPlaybackTest, ACartThatAbortsOthersStopsEveryRackBeforeItStarts)
{
    // The starter sits in the hidden rack, so its start has to stop a cart in its own rack as well
    // as one in the other. If the stop came after the start, it would silence the starter too.
    CartClass& starter = loaded(*hidden, 5, QStringLiteral("jingle"));
    starter.cartStartAbortsOthers = true;
    starter.Play();
    EXPECT_FALSE(shown->cart(0)->playing);
    EXPECT_FALSE(hidden->cart(0)->playing);
    EXPECT_TRUE(starter.playing);
}

TEST_F(RacksPlaybackTest, FadeRatesReachVisibleRacksOnlyAndAreAtLeastOne)
{
    struct Case {
        qint64 typed;
        qint64 stored;
    };
    // Rates below 1 are raised to 1, so 0 and -5 are both stored as 1, while 40 passes unchanged.
    for (const Case& c : {Case{40, 40}, Case{0, 1}, Case{-5, 1}}) {
        // No row stores 7, so a write to the hidden rack would show.
        hidden->cart(3)->fadeRate = 7;
        application->SetFadeRateForAllOpenRacks(c.typed);
        EXPECT_EQ(shown->cart(3)->fadeRate, c.stored) << c.typed;
        EXPECT_EQ(hidden->cart(3)->fadeRate, 7) << "hidden racks keep their rates";
    }
}

TEST_F(RacksPlaybackTest, TheTallyPollSeesPlayingCartsOfHiddenRacksAndThePauseRule)
{
    auto log = std::make_shared<FakeSerialLog>();
    log->ports = {QStringLiteral("ttyUSB0")};
    FakeTallyPortFactory ports(log);
    application->setTallyPortFactory(&ports);
    application->setPreference(&Preferences::prefsUseSerialPort, true);
    application->setPreference(&Preferences::ourSerialPort, QStringLiteral("ttyUSB0"));
    application->OpenOurSerialPort();
    // With the visible rack silent, only the hidden rack's cart can raise the output.
    shown->cart(0)->ForceStopPlaying();

    TallyPoll poll;
    struct Case {
        const char* name;
        bool paused;
        bool dropOnPause;
        bool raised;
    };
    const Case cases[] = {
        {"playing", false, true, true},
        {"paused, lines kept", true, false, true},
        {"paused, dropped", true, true, false},
    };
    for (const Case& c : cases) {
        // The cart's playing flag stays as SetUp left it; only the pause and the preference vary.
        hidden->cart(0)->paused = c.paused;
        application->setPreference(&Preferences::prefsDropDtrOnPause, c.dropOnPause);
        // Starts from the opposite of the expected value, so a poll that sets nothing fails the
        // row.
        application->SetSerialOutput(!c.raised);
        poll.Event_Action();
        EXPECT_EQ(application->lastSerialOutputValue(), c.raised) << c.name;
    }
    // The factory is a local of this test, so the application must let go of it before it is
    // destroyed.
    application->setTallyPortFactory(nullptr);
}

} // namespace
