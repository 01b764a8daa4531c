#include "player/soundplayer.h"
#include "support/rackfixture.h"

namespace {

class EndFinishedCartTest : public RackTest {};

// The supervision sees an ended cart only at its next one-second tick; a
// press in between plays the cart again instead of stopping a silent one.
TEST_F(EndFinishedCartTest, APressOnACartWhoseSoundEndedPlaysItAgain)
{
    RackWindow* rack = openLoadedRack(0);
    CartClass& c = *rack->cart(0);
    c.SetFileNoTitleChange(sound(QStringLiteral("one.wav"), 1.0));
    c.Play();
    render(1.2);
    ASSERT_TRUE(c.playing) << "the supervision has not run";
    ASSERT_TRUE(c.m->IsDone());
    c.Event_MouseDown(50, 10, CartPressKeys{});
    EXPECT_TRUE(c.playing);
    EXPECT_FALSE(c.m->IsDone());
    render(0.5);
    EXPECT_NEAR(c.m->time(), 0.5, 0.1);
}

TEST_F(EndFinishedCartTest, ARemotePlayOnACartWhoseSoundEndedPlaysItAgain)
{
    RackWindow* rack = openLoadedRack(0);
    CartClass& c = *rack->cart(2);
    c.SetFileNoTitleChange(sound(QStringLiteral("one.wav"), 1.0));
    c.Play();
    render(1.2);
    application->PlayRackCart(0, 2);
    EXPECT_TRUE(c.playing);
    EXPECT_FALSE(c.m->IsDone());
}

TEST_F(EndFinishedCartTest, APressOnACartStillSoundingStopsIt)
{
    RackWindow* rack = openLoadedRack(0);
    CartClass& c = *rack->cart(0);
    c.SetFileNoTitleChange(sound(QStringLiteral("long.wav"), 3.0));
    c.Play();
    render(1.0);
    c.Event_MouseDown(50, 10, CartPressKeys{});
    EXPECT_FALSE(c.playing);
}

} // namespace
