/*
 * Plays, pauses, fades and stops carts and compares the cart's own state with what its player
 * does. The cart's volume is the level the user set, while the player's level is what sounds at
 * the moment; fades move only the second, and most of the fade tests guard that split. Time is
 * driven by hand: render() advances the audio, rackPlaybackTick() takes the fades one step further
 * and a settable clock serves the repeats. Carts are reused across table rows, so a row normally
 * ends with a forced stop.
 */
#include "cart/carttestsupport.h"

#include <cmath>
#include <functional>

namespace {

using CartPlaybackTest = CartTest;

namespace {

// A fade of 10 steps a tick, in or out, five ticks on.
void startFadeAndRunFiveTicks(CartClass& cart, bool fadeIn)
{
    cart.fadeRate = 10;
    if (fadeIn) {
        cart.PlayFadeIn();
    } else {
        // A fade-out needs a cart that is already sounding, whereas PlayFadeIn starts the cart
        // itself.
        cart.Play();
        cart.Fade();
    }
    // From a volume of 200, five ticks leave a fade-out at 150 and a fade-in at 50.
    for (int tick = 0; tick < 5; ++tick)
        rackPlaybackTick({&cart});
}

} // namespace

// Whole seconds and fraction are added on both ends, and the out point is taken off the length: 60
// - (0 + 0.75) = 59.25. Cuts that overlap are neither swapped nor limited, so 40 and 30 seconds
// give a start of 40 and an end of 30.
TEST_F(CartPlaybackTest, ASegmentRunsFromTheInPointToTheOutPointCountedBackFromTheEnd)
{
    const struct {
        const char* name;
        qint64 startOffset;
        double startFraction;
        qint64 endOffset;
        double endFraction;
        double expectedStart;
        double expectedEnd;
    } cases[] = {
        {"whole file", 0, 0.0, 0, 0.0, 0.0, 60.0},
        {"in 2.5 s, out 3 s before the end", 2, 0.5, 3, 0.0, 2.5, 57.0},
        {"fractions on both ends", 1, 0.25, 0, 0.75, 1.25, 59.25},
        {"cut past the whole file", 40, 0.0, 30, 0.0, 40.0, 30.0},
    };
    load(60.0);
    for (const auto& c : cases) {
        cart->startOffset = c.startOffset;
        cart->startOffsetFraction = c.startFraction;
        cart->endOffset = c.endOffset;
        cart->endOffsetFraction = c.endFraction;
        cart->Play();
        EXPECT_DOUBLE_EQ(cart->m->playbackStartTime, c.expectedStart) << c.name;
        EXPECT_NEAR(cart->m->playbackEndTime, c.expectedEnd, 1e-6) << c.name;
        EXPECT_NEAR(cart->m->time(), c.expectedStart, 1e-3) << c.name;
        cart->ForceStopPlaying();
    }
}

// The rate is 1 - rateValue / 65536: 32768 gives 0.5, 98304 gives 1 - 1.5 = -0.5 and -65536 gives
// 2. Playing backwards replaces the whole sum with -1.
TEST_F(CartPlaybackTest, TheRateIsNormalSpeedLessTheRateValueOrBackwards)
{
    const struct {
        const char* name;
        qint64 rateValue;
        bool backwards;
        double expectedRate;
    } cases[] = {
        {"normal", 0, false, 1.0},
        {"half speed", 32768, false, 0.5},
        {"negative half speed", 98304, false, -0.5},
        {"double speed", -65536, false, 2.0},
        {"backwards ignores the rate value", 32768, true, -1.0},
    };
    load(60.0);
    cart->startOffset = 4;
    for (const auto& c : cases) {
        cart->rateValue = c.rateValue;
        cart->playBackwards = c.backwards;
        cart->Play();
        EXPECT_DOUBLE_EQ(cart->m->player->rate(), c.expectedRate) << c.name;
        EXPECT_NEAR(cart->m->time(), 4.0, 1e-3) << c.name << ": every start begins at the in point";
        cart->ForceStopPlaying();
    }
}

TEST_F(CartPlaybackTest, AMutedRackStartsThePlayerSilentAndKeepsTheCartVolume)
{
    load();
    cart->volume = 200;
    rack.muted = true;
    cart->Play();
    EXPECT_TRUE(cart->playing);
    EXPECT_DOUBLE_EQ(cart->m->Volume(), 0.0);
    EXPECT_EQ(cart->volume, 200);
    rack.muted = false;
    cart->ForceStopPlaying();
    // The mute is looked at when a play starts, so this second start picks up the stored 200.
    cart->Play();
    EXPECT_NEAR(cart->m->Volume(), 200.0, 1e-9);
}

TEST_F(CartPlaybackTest, APlayStartsCountsAndBecomesTheRacksCurrentCart)
{
    load();
    cart->Play();
    EXPECT_TRUE(cart->playing);
    EXPECT_FALSE(cart->paused);
    EXPECT_TRUE(sounding(*cart));
    EXPECT_TRUE(cart->clientSocketDirty);
    EXPECT_EQ(cart->numTimesPlayed, 1);
    EXPECT_TRUE(cart->alreadyPlayed);
    // The rack is told the cart's slot number, which is 7 in this fixture.
    EXPECT_EQ(rack.lastCart, 7);
    cart->Play();
    EXPECT_EQ(cart->numTimesPlayed, 2) << "a playing cart starts again and counts again";
}

// Empty and soundless carts are counted although nothing is heard, and a disabled one is not, so
// numTimesPlayed is no proof of sound. The dirty mark is set in each of these cases, even when the
// cart's playing state stays the same.
TEST_F(CartPlaybackTest, ACartThatCannotSoundIsCountedButNeverPlays)
{
    const QString notSound = writeFile(home() + QStringLiteral("/notes.txt"), "just text");
    struct Case {
        const char* name;
        QString file;
        bool disabled;
        qint64 expectedCount;
    } cases[] = {
        {"empty cart", QString(), false, 1},
        {"a file without audio", notSound, false, 1},
        {"disabled cart", sound(QStringLiteral("d.wav"), 2.0), true, 0},
    };
    for (const auto& c : cases) {
        // A new cart per row lets the expected count start from zero.
        auto target = makeCart(20);
        target->SetFile(c.file, QStringLiteral("x"));
        target->disabled = c.disabled;
        target->Play();
        EXPECT_FALSE(target->playing) << c.name;
        EXPECT_FALSE(sounding(*target)) << c.name;
        EXPECT_EQ(target->numTimesPlayed, c.expectedCount) << c.name;
        EXPECT_TRUE(target->clientSocketDirty) << c.name;
    }
}

TEST_F(CartPlaybackTest, AbortOptionsAskTheRackFirst)
{
    load();
    cart->abort = true;
    cart->Play();
    EXPECT_EQ(rack.abortAllCalls, 1);
}

TEST_F(CartPlaybackTest, PauseTogglesAndPlayResumesWithoutCounting)
{
    load();
    cart->Play();
    render(0.5);
    cart->PausePlaying();
    EXPECT_TRUE(cart->playing);
    // Pausing leaves playing set, so code that wants to know whether a cart can be heard has to
    // look at paused as well.
    EXPECT_TRUE(cart->paused);
    EXPECT_FALSE(sounding(*cart));
    const double pausedAt = cart->m->time();
    EXPECT_GT(pausedAt, 0.4);
    // On a paused cart Play only resumes: it keeps the position instead of going to the in point,
    // and the count stays at 1.
    cart->Play();
    EXPECT_FALSE(cart->paused);
    EXPECT_TRUE(sounding(*cart));
    EXPECT_NEAR(cart->m->time(), pausedAt, 1e-3);
    EXPECT_EQ(cart->numTimesPlayed, 1);
}

TEST_F(CartPlaybackTest, AStopRewindsAndCancelsAPendingRepeat)
{
    load();
    cart->repeatPeriod = 30;
    cart->Play();
    // Half a second is rendered so that there is a position to rewind from.
    render(0.5);
    cart->StopPlaying();
    EXPECT_FALSE(cart->playing);
    EXPECT_FALSE(sounding(*cart));
    EXPECT_DOUBLE_EQ(cart->m->time(), 0.0);
    // Zero means that no repeat is pending. A plain stop clears the time, unlike a forced stop,
    // which leaves it standing.
    EXPECT_DOUBLE_EQ(cart->nextRepeatPlayTime, 0.0);
}

// With this preference StopPlaying returns while the cart still sounds, so a caller may not expect
// playing to be false afterwards. The repeat is cancelled at once and does not wait for the fade
// to end.
TEST_F(CartPlaybackTest, AFadingStopLeavesTheCartPlayingAndFadesItOut)
{
    load();
    application->setPreference(&Preferences::prefsFadeoutCartRatherThanStopping, true);
    cart->repeatPeriod = 30;
    cart->Play();
    cart->StopPlaying();
    EXPECT_TRUE(cart->playing);
    EXPECT_TRUE(sounding(*cart));
    EXPECT_TRUE(cart->fading);
    EXPECT_DOUBLE_EQ(cart->nextRepeatPlayTime, 0.0);
}

// The second play comes 0.2 s late, but the next time is counted from the schedule: 1030 + 30 =
// 1060 and not 1060.2. Delays therefore do not add up over many repeats.
TEST_F(CartPlaybackTest, ARepeatIsScheduledAPeriodAfterThePreviousScheduledTime)
{
    load();
    cart->repeatPeriod = 30;
    monotonic.now = 1000.0;
    cart->Play();
    EXPECT_DOUBLE_EQ(cart->nextRepeatPlayTime, 1030.0);
    monotonic.now = 1030.2;
    cart->Play();
    EXPECT_DOUBLE_EQ(cart->nextRepeatPlayTime, 1060.0);
    cart->ForceStopPlaying();
    EXPECT_DOUBLE_EQ(cart->nextRepeatPlayTime, 1060.0) << "a forced stop leaves the repeat pending";
}

// The cart is loaded but never started, so the player takes a new level while idle too. Values are
// held between 0 and 255, and volSlider follows the limited value.
TEST_F(CartPlaybackTest, SetVolumeClampsAndReachesThePlayer)
{
    load();
    const struct {
        qint64 given;
        qint64 expected;
    } cases[] = {{300, 255}, {-5, 0}, {128, 128}};
    for (const auto& c : cases) {
        cart->SetVolume(c.given);
        EXPECT_EQ(cart->volume, c.expected) << c.given;
        EXPECT_EQ(cart->volSlider, c.expected) << c.given;
        EXPECT_NEAR(cart->m->Volume(), double(c.expected), 1e-9) << c.given;
    }
}

// The number of ticks is the volume divided by the rate, rounded up: 200 / 7 = 28.6 takes 29. The
// last step may be smaller than the rate.
TEST_F(CartPlaybackTest, AFadeOutRunsOutAfterItsTicksAndNeverTouchesTheVolume)
{
    const struct {
        qint64 volume;
        qint64 fadeRate;
        int ticksToSilence;
    } cases[] = {{255, 5, 51}, {200, 7, 29}, {255, 255, 1}, {10, 1, 10}};
    load();
    for (const auto& c : cases) {
        cart->volume = c.volume;
        cart->fadeRate = c.fadeRate;
        cart->Play();
        cart->Fade();
        // Read before the first tick, so that the first step is already checked for going down.
        double lastLevel = cart->m->Volume();
        const int ticks = ticksUntil([&] {
            EXPECT_LE(cart->m->Volume(), lastLevel) << c.volume << "/" << c.fadeRate << ": a fade only lowers";
            lastLevel = cart->m->Volume();
            return !cart->fading;
        });
        EXPECT_EQ(ticks, c.ticksToSilence) << c.volume << "/" << c.fadeRate;
        EXPECT_TRUE(cart->m->IsDone());
        EXPECT_EQ(cart->volume, c.volume) << c.volume << "/" << c.fadeRate;
        cart->ForceStopPlaying();
    }
}

// Asking for a fade twice must not start it over. One tick at 100 takes 255 to 155, the second
// Fade leaves that level alone, and the next tick reaches 55.
TEST_F(CartPlaybackTest, AFadeDuringARunningFadeOnlyRecordsThePosition)
{
    load();
    cart->fadeRate = 100;
    cart->Play();
    render(0.5);
    cart->Fade();
    rackPlaybackTick({cart.get()});
    const double level = cart->m->Volume();
    render(0.5);
    cart->Fade();
    // Two renders of half a second bring the position close to 1 s. The first Fade came at about
    // 0.5, so a value above 0.9 can only come from the second.
    EXPECT_GT(cart->fadeoutTriggerTime, 0.9);
    EXPECT_DOUBLE_EQ(cart->m->Volume(), level);
    rackPlaybackTick({cart.get()});
    EXPECT_NEAR(cart->m->Volume(), 55.0, 1e-9) << "the fade goes on from where it stood";
}

// However the last play ended, the next one starts at the cart's volume.
TEST_F(CartPlaybackTest, EveryPlayStartsFromTheVolumeSetForTheCart)
{
    const struct {
        const char* name;
        // The two steps are kept apart so that a row can leave the cart in an awkward state and
        // then start it by the route under test.
        std::function<void()> lastPlay;
        std::function<void()> nextPlay;
    } cases[] = {
        {"a play during a fade-out",
         [this] {
             cart->Play();
             cart->Fade();
             // At 10 a tick from 200 this stops after 11 ticks at 90, with the fade still running.
             ticksUntil([this] { return cart->m->Volume() < 100; });
         },
         [this] { cart->Play(); }},
        {"a play right after a fade ran out",
         [this] {
             cart->Play();
             cart->Fade();
             ticksUntil([&] { return !cart->fading; });
         },
         [this] { cart->Play(); }},
        {"a fade-in cut short by the end of the file",
         [this] {
             cart->PlayFadeIn();
             ticksUntil([this] { return cart->m->Volume() > 80; });
             // Clearing the flag alone leaves the fade-in unfinished, so the next Play has to end
             // it.
             cart->playing = false; // the rack ended the cart
         },
         [this] { cart->Play(); }},
        {"a looping cart stopped by its fade",
         [this] {
             cart->looping = true;
             cart->Play();
             cart->Fade();
             ticksUntil([&] { return !cart->playing; });
             // Looping makes the tick stop the cart at the end of its fade. It is switched off
             // again because the later rows share the cart.
             cart->looping = false;
         },
         [this] { cart->Play(); }},
        {"a restart from the in point during a fade-out",
         [this] {
             cart->Play();
             cart->Fade();
             ticksUntil([this] { return cart->m->Volume() < 100; });
         },
         [this] { cart->PlayFrom(2.0, false); }},
    };
    load();
    for (const auto& c : cases) {
        cart->volume = 200;
        cart->fadeRate = 10;
        c.lastPlay();
        c.nextPlay();
        EXPECT_TRUE(cart->playing) << c.name;
        EXPECT_FALSE(cart->fading || cart->fadingIn) << c.name;
        EXPECT_NEAR(cart->m->Volume(), 200.0, 1e-9) << c.name;
        // One more tick exposes a fade that was left running: the level would move away from 200
        // by up to 10.
        rackPlaybackTick({cart.get()});
        EXPECT_NEAR(cart->m->Volume(), 200.0, 1e-9) << c.name << ": and stays there";
        EXPECT_EQ(cart->volume, 200) << c.name;
        cart->ForceStopPlaying();
    }
}

// The level becomes the lower of the fade's level and the new volume. A fade-out standing at 150
// stays there when the volume goes to 255 and drops to 100 when it goes to 100. The cart's volume
// takes the new value either way.
TEST_F(CartPlaybackTest, ANewVolumeDuringAFadeNeverRaisesTheFadesLevel)
{
    const struct {
        const char* name;
        bool fadeIn;
        qint64 newVolume;
        double levelAfter;
    } cases[] = {
        {"fade-out, volume raised", false, 255, 150.0},
        {"fade-out, volume lowered below the fade", false, 100, 100.0},
        {"fade-in, volume raised", true, 255, 50.0},
        {"fade-in, volume lowered below the fade", true, 30, 30.0},
    };
    load();
    for (const auto& c : cases) {
        cart->volume = 200;
        startFadeAndRunFiveTicks(*cart, c.fadeIn);
        cart->SetVolume(c.newVolume);
        EXPECT_NEAR(cart->m->Volume(), c.levelAfter, 1e-9) << c.name;
        EXPECT_EQ(cart->volume, c.newVolume) << c.name;
        cart->ForceStopPlaying();
    }
}

TEST_F(CartPlaybackTest, AFadingStopClickedDuringAnEndFadeGoesOnFromTheLevelReached)
{
    load();
    cart->fadeoutCartOnClick = true;
    // A looping cart is stopped when its fade runs out, which gives the wait for !playing below
    // something to end on.
    cart->looping = true;
    cart->fadeRate = 10;
    cart->Play();
    cart->Fade();
    for (int tick = 0; tick < 15; ++tick)
        rackPlaybackTick({cart.get()});
    // Fifteen ticks at 10 a tick: 255 - 150 = 105.
    ASSERT_NEAR(cart->m->Volume(), 105.0, 1e-9);
    cart->Event_MouseDown(60, 10, {});
    EXPECT_TRUE(cart->fading);
    EXPECT_NEAR(cart->m->Volume(), 105.0, 1e-9) << "the click does not bring the level back up";
    rackPlaybackTick({cart.get()});
    EXPECT_NEAR(cart->m->Volume(), 95.0, 1e-9) << "the fade goes on from 105";
    // From 95 the tenth step falls short of a full 10 and ends at silence. A fade begun afresh
    // from 255 would take far longer.
    const int ticks = ticksUntil([&] { return !cart->playing; });
    EXPECT_EQ(ticks, 10) << "from 95 at 10 a tick";
    EXPECT_EQ(cart->volume, 255);
}

// The fades stand at 130 and 50 when the stop comes. The cart's volume has to read 180 afterwards,
// or the next play would start at a level that nobody set.
TEST_F(CartPlaybackTest, ForcedAndPlainStopsPutTheVolumeFromBeforeAFadeBack)
{
    const struct {
        const char* name;
        bool fadeIn;
        // A member pointer lets one loop run both kinds of stop through the same checks.
        void (CartClass::*stop)();
    } cases[] = {
        {"forced stop during a fade-out", false, &CartClass::ForceStopPlaying},
        {"plain stop during a fade-out", false, &CartClass::StopPlaying},
        {"forced stop during a fade-in", true, &CartClass::ForceStopPlaying},
        {"plain stop during a fade-in", true, &CartClass::StopPlaying},
    };
    load();
    for (const auto& c : cases) {
        cart->volume = 180;
        startFadeAndRunFiveTicks(*cart, c.fadeIn);
        (cart.get()->*c.stop)();
        EXPECT_EQ(cart->volume, 180) << c.name;
        EXPECT_FALSE(cart->fading) << c.name;
        EXPECT_FALSE(cart->fadingIn) << c.name;
        EXPECT_FALSE(cart->playing) << c.name;
    }
}

TEST_F(CartPlaybackTest, AFadeInRisesByTheRateEachTickUpToTheCartsVolume)
{
    load();
    cart->volume = 180;
    cart->fadeRate = 10;
    cart->PlayFadeIn();
    EXPECT_DOUBLE_EQ(cart->m->Volume(), 0.0);
    for (int tick = 1; tick <= 17; ++tick)
        rackPlaybackTick({cart.get()});
    EXPECT_NEAR(cart->m->Volume(), 170.0, 1e-9);
    EXPECT_TRUE(cart->fadingIn);
    // Tick 18 reaches 180 and leaves fadingIn set; tick 19 finds nothing left to raise and ends
    // the fade.
    const int ticks = ticksUntil([&] { return !cart->fadingIn; });
    EXPECT_EQ(ticks, 2) << "180 exactly keeps the fade for one more tick";
    EXPECT_NEAR(cart->m->Volume(), 180.0, 1e-9);
    EXPECT_EQ(cart->volume, 180);
}

// The fade-out begins at the level reached, not at the cart's volume: eight ticks up to 80 take
// eight ticks down. Starting from 180 it would take 18 and jump upwards first. Only one of the two
// fade flags may be set at a time.
TEST_F(CartPlaybackTest, AFadeOutDuringAFadeInTakesOverAndSilencesTheCart)
{
    load();
    cart->volume = 180;
    cart->fadeRate = 10;
    application->setPreference(&Preferences::prefsFadeoutCartRatherThanStopping, true);
    cart->PlayFadeIn();
    for (int tick = 0; tick < 8; ++tick)
        rackPlaybackTick({cart.get()});
    cart->StopPlaying();
    EXPECT_FALSE(cart->fadingIn);
    EXPECT_TRUE(cart->fading);
    const int ticks = ticksUntil([&] { return !cart->fading; });
    EXPECT_EQ(ticks, 8) << "from 80 at 10 a tick";
    EXPECT_TRUE(cart->m->IsDone());
    EXPECT_EQ(cart->volume, 180);
}

// When the start fails, no fade may stay marked as running on a cart that does not sound, and the
// volume must not be left at the silence a fade-in begins with.
TEST_F(CartPlaybackTest, AFadeInThatDidNotStartLeavesTheVolumeAlone)
{
    const QString sound2 = sound(QStringLiteral("s.wav"), 2.0);
    const struct {
        const char* name;
        QString file;
        bool disabled;
        void (CartClass::*start)();
    } cases[] = {
        {"fade-in on an empty cart", QString(), false, &CartClass::PlayFadeIn},
        {"fade-in on a disabled cart", sound2, true, &CartClass::PlayFadeIn},
        {"return on an empty cart", QString(), false, &CartClass::PlayFadeInFromLastFadeOut},
    };
    for (const auto& c : cases) {
        auto target = makeCart(30);
        target->SetFile(c.file, QStringLiteral("x"));
        target->disabled = c.disabled;
        (target.get()->*c.start)();
        EXPECT_EQ(target->volume, 255) << c.name;
        EXPECT_FALSE(target->fadingIn) << c.name;
    }
}

TEST_F(CartPlaybackTest, AFadeInFromTheLastFadeOutGoesOnWhereTheFadeBegan)
{
    const struct {
        const char* name;
        qint64 volume;
        double fadeBeganAt;
    } cases[] = {
        {"full volume", 255, 42.7},
        {"a lower volume", 200, 42.7},
        {"never faded plays from the start of the file", 255, 0.0},
    };
    load(60.0);
    // Logging is switched on in full, so a false shouldLog below comes from this kind of start and
    // not from the settings.
    logEverything();
    cart->LogFilePlay = true;
    // The in point is set to 5 s to show that this start ignores it: the row that never faded
    // begins at 0.
    cart->startOffset = 5;
    // At 60 a tick neither volume is a whole number of steps, so the last step is cut short: 60,
    // 120, 180 and then 200, or 240 and then 255.
    cart->fadeRate = 60;
    for (const auto& c : cases) {
        cart->volume = c.volume;
        cart->fadeoutTriggerTime = c.fadeBeganAt;
        cart->PlayFadeInFromLastFadeOut();
        EXPECT_TRUE(cart->playing) << c.name;
        EXPECT_TRUE(cart->fadingIn) << c.name;
        EXPECT_NEAR(cart->m->time(), c.fadeBeganAt, 1e-3) << c.name;
        EXPECT_DOUBLE_EQ(cart->m->Volume(), 0.0) << c.name << ": from silence";
        EXPECT_FALSE(cart->m->shouldLog) << c.name << ": this play is not logged";
        ticksUntil([&] { return !cart->fadingIn; });
        EXPECT_NEAR(cart->m->Volume(), double(c.volume), 1e-9) << c.name << ": up to the cart's volume";
        cart->ForceStopPlaying();
    }
}

// The second argument of PlayFrom cues the cart: it stands ready at the position with playing and
// paused both set, and PausePlaying then lets it sound from there. Neither form counts as a play,
// but the rack still takes the cart as its current one.
TEST_F(CartPlaybackTest, PlayFromCuesOrPlaysWithoutCounting)
{
    load(60.0);
    cart->PlayFrom(12.5, true);
    EXPECT_TRUE(cart->playing);
    EXPECT_TRUE(cart->paused);
    EXPECT_FALSE(sounding(*cart));
    EXPECT_NEAR(cart->m->time(), 12.5, 1e-3);
    EXPECT_EQ(cart->numTimesPlayed, 0);
    EXPECT_EQ(rack.lastCart, 7);
    cart->PausePlaying();
    EXPECT_TRUE(sounding(*cart));
    EXPECT_NEAR(cart->m->time(), 12.5, 1e-3);

    // The cart is sounding here, and the call moves it to 30 s without a stop in between.
    cart->PlayFrom(30.0, false);
    EXPECT_FALSE(cart->paused);
    EXPECT_TRUE(sounding(*cart));
    EXPECT_NEAR(cart->m->time(), 30.0, 1e-3);
    EXPECT_EQ(cart->numTimesPlayed, 0);
}

TEST_F(CartPlaybackTest, ACueOnAFinishedPlayerIsNotTakenForItsEnd)
{
    load(1.0);
    cart->Play();
    // Rendering 1.5 s runs past the end of the one-second file, which is what marks the player as
    // done.
    render(1.5);
    ASSERT_TRUE(cart->m->IsDone());
    cart->playing = false; // the rack ended the cart
    cart->PlayFrom(0.5, true);
    EXPECT_FALSE(cart->m->IsDone());
    // A cued player stands still and silent like a finished one. Poll must not take that for the
    // end, or the cart could be ended before it was started.
    cart->m->Poll();
    EXPECT_FALSE(cart->m->IsDone());
}

// No file is loaded, so the cart has no player. Even with the cue asked for, paused stays false,
// because a paused cart would take the next press as a resume.
TEST_F(CartPlaybackTest, PlayFromWithoutAPlayerChangesNothingButTheDirtyMark)
{
    cart->PlayFrom(5.0, true);
    EXPECT_FALSE(cart->playing);
    EXPECT_FALSE(cart->paused);
    EXPECT_TRUE(cart->clientSocketDirty);
}

TEST_F(CartPlaybackTest, ALoopingCartIsStoppedWhenItsFadeRunsOut)
{
    load();
    cart->looping = true;
    // A rate equal to the full volume brings the fade to silence in one tick, and that same tick
    // has to stop the cart, or the loop would go on unheard.
    cart->fadeRate = 255;
    cart->Play();
    cart->Fade();
    rackPlaybackTick({cart.get()});
    EXPECT_FALSE(cart->playing);
    EXPECT_FALSE(sounding(*cart));
    EXPECT_EQ(cart->volume, 255);
}

} // namespace
