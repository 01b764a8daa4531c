/*
 * Drives a rack's timers by hand, so fades, endings and meters are checked tick by tick instead of
 * by waiting. A poll tick moves fades, meters and played marks; a supervision tick deals with out
 * points, automatic fade-outs and ended carts. Stopping a cart often takes both: one step puts the
 * player at its end, and a later supervision tick stops the cart. The remaining tests call the
 * rack's commands directly and look at the carts, the queue and the players.
 */
#include "rack/rackplaybackfixture.h"

#include "platform/audio/audioplayer.h"
#include "rack/rackplayerpoll.h"
#include "remote/clientsocket.h"
#include "remote/remoteserver.h"
#include "remote/waitfor.h"

#include <QProgressBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using RackPollingTest = RackPlaybackTest;
using RackSupervisionTest = RackPlaybackTest;
using RackCommandsTest = RackPlaybackTest;

// The fade works on playLevel and leaves the volume alone, so the cart has its old loudness at the
// next play. 200 less eight steps of 25 is 0 at tick 8; 10 - 25 is held at 0 and ends at tick 1.
// One more tick follows in each case to show that nothing moves after the end.
TEST_F(RackPollingTest, FadeOutStepsTheLevelDownAndEndsThePlayerLeavingTheVolume)
{
    struct Case {
        const char* name;
        qint64 volume;
        qint64 rate;
        std::vector<qint64> levels; // after each tick
        int endTick; // counted from 1
    };
    const Case cases[] = {
        {"200 by 25", 200, 25, {175, 150, 125, 100, 75, 50, 25, 0, 0}, 8},
        {"10 by 25 overshoots below 0", 10, 25, {0, 0}, 1},
    };
    RackWindow& rack = quietRack();
    CartClass& c = loaded(rack, 4, QStringLiteral("Bed"));
    for (const Case& k : cases) {
        c.volume = k.volume;
        c.fadeRate = k.rate;
        c.Play();
        c.Fade();
        for (size_t tick = 1; tick <= k.levels.size(); ++tick) {
            poll(rack);
            const bool ended = int(tick) >= k.endTick;
            EXPECT_EQ(c.playLevel, k.levels[tick - 1]) << k.name << ", tick " << tick;
            // The player's own volume is compared just while the fade runs.
            if (!ended) {
                EXPECT_NEAR(c.m->Volume(), double(c.playLevel), 0.01) << k.name << ", tick " << tick;
            }
            EXPECT_EQ(c.volume, k.volume) << k.name << ", tick " << tick;
            EXPECT_EQ(c.fading, !ended) << k.name << ", tick " << tick;
            // The player's isDone and the cart's playing are separate states, and between the two
            // ticks they differ: the player is finished while the cart still counts as playing.
            EXPECT_EQ(c.m->isDone, ended) << k.name << ", tick " << tick;
            EXPECT_TRUE(c.playing) << k.name << ": the supervision ends the cart, tick " << tick;
        }
        EXPECT_DOUBLE_EQ(c.m->time(), c.m->Duration()) << k.name << ": the player stands at its end";
        EXPECT_FALSE(c.m->player->isPlaying()) << k.name;
        // The cart still counts as playing here, so it is stopped before the next case starts it
        // again.
        c.ForceStopPlaying();
    }
}

// By 50 the third step would give 150 and is held at the cart's 120. By 60 the level is exactly
// 120 at tick 2, yet fadingIn stays set until tick 3, when a further step would pass the volume.
TEST_F(RackPollingTest, FadeInRisesToTheCartsVolume)
{
    struct Case {
        const char* name;
        qint64 rate;
        std::vector<qint64> levels;
    };
    const Case cases[] = {
        {"by 50", 50, {50, 100, 120}},
        {"by 60 reaches 120 exactly one tick early", 60, {60, 120, 120}},
    };
    RackWindow& rack = quietRack();
    CartClass& c = loaded(rack, 0, QStringLiteral("Sting"));
    for (const Case& k : cases) {
        c.volume = 120;
        c.fadeRate = k.rate;
        c.PlayFadeIn();
        for (size_t tick = 1; tick <= k.levels.size(); ++tick) {
            poll(rack);
            EXPECT_EQ(c.playLevel, k.levels[tick - 1]) << k.name << ", tick " << tick;
            EXPECT_EQ(c.fadingIn, tick < k.levels.size()) << k.name << ", tick " << tick;
        }
        EXPECT_NEAR(c.m->Volume(), 120.0, 0.01) << k.name;
        EXPECT_EQ(c.volume, 120) << k.name;
        c.ForceStopPlaying();
    }
}

// The end of the file cut the fade-in short; however the cart is started
// next, it starts at its volume and stays there.
TEST_F(RackPollingTest, AFadeInCutShortByTheEndLeavesNoTraceOnTheNextPlay)
{
    const struct {
        const char* name;
        std::function<void(CartClass&)> start;
    } cases[] = {
        {"a click", [](CartClass& c) { c.Event_MouseDown(60, 10, {}); }},
        {"a remote request", [](CartClass&) { app().PlayRackCart(0, 6); }},
    };
    for (const auto& k : cases) {
        RackWindow& rack = quietRack();
        CartClass& c = loaded(rack, 6, QStringLiteral("Short"), 4.0);
        // A rate of 1 against a volume of 230 leaves the fade at 80 after 80 ticks, far enough
        // away for a wrong starting level to show.
        c.volume = 230;
        c.fadeRate = 1;
        c.PlayFadeIn();
        for (int tick = 0; tick < 80; ++tick)
            poll(rack);
        ASSERT_NEAR(c.m->Volume(), 80.0, 0.01) << k.name;
        reachEnd(c);
        rack.SupervisionTimer_Action();
        ASSERT_FALSE(c.playing) << k.name;
        EXPECT_EQ(c.volume, 230) << k.name;
        k.start(c);
        ASSERT_TRUE(c.playing) << k.name;
        EXPECT_NEAR(c.m->Volume(), 230.0, 0.01) << k.name;
        // A leftover fadingIn would pass the check just after the start and pull the level down at
        // the first tick, so one tick is run before looking again.
        poll(rack);
        EXPECT_NEAR(c.m->Volume(), 230.0, 0.01) << k.name << ": no ramp";
        // The remote request names its rack by the index 0, so this case's rack has to be gone
        // before the next one opens.
        delete application->racks()[0];
    }
}

// One tick brings the fade-in to 60 of 180 before Fade() is called. If the fade-in went on as
// well, the two would pull the level in opposite directions.
TEST_F(RackPollingTest, FadeOutTakesOverFromARunningFadeIn)
{
    RackWindow& rack = quietRack();
    CartClass& c = loaded(rack, 0, QStringLiteral("Sting"));
    c.volume = 180;
    c.fadeRate = 60;
    c.PlayFadeIn();
    poll(rack);
    c.Fade();
    for (int tick = 0; tick < 3; ++tick)
        poll(rack);
    EXPECT_TRUE(c.m->isDone) << "60 - 60 ends the fade-out instead of cancelling it";
    poll(rack);
    EXPECT_EQ(c.volume, 180) << "the volume from before the fade-in comes back";
}

// An ordinary cart is ended by putting its player at the end of the file. A looping cart would
// start over there, and for one playing backwards that is where it begins. These two are therefore
// stopped by the poll itself, without a supervision tick.
TEST_F(RackPollingTest, LoopingOrBackwardsCartIsStoppedWhereItsFadeOutEnds)
{
    struct Case {
        const char* name;
        bool looping;
        bool backwards;
    };
    const Case cases[] = {{"looping", true, false}, {"backwards", false, true}};
    RackWindow& rack = quietRack();
    CartClass& c = loaded(rack, 2, QStringLiteral("Loop"));
    for (const Case& k : cases) {
        c.looping = k.looping;
        c.playBackwards = k.backwards;
        c.volume = 100;
        // As large as the volume, so the fade-out is over at its first tick.
        c.fadeRate = 100;
        c.Play();
        c.Fade();
        poll(rack);
        EXPECT_FALSE(c.playing) << k.name;
        poll(rack);
        EXPECT_EQ(c.volume, 100) << k.name;
    }
}

TEST_F(RackPollingTest, MetersShowTheLoudestPlayingCartPerChannel)
{
    RackWindow& rack = quietRack();
    CartClass& loudMono = loaded(rack, 0, QStringLiteral("Loud"), 5.0, 1, -6.0);
    CartClass& quietStereo = loaded(rack, 1, QStringLiteral("Quiet"), 5.0, 2, -20.0);
    // Maps -160 to 0 dB onto the meter's 0 to 255: -6 dB gives about 245 and -20 dB about 223.
    const auto levelOf = [](double db) { return (db + 160.0) * 255.0 / 160.0; };
    // Sound has to be rendered before the poll, which reads the levels of what was just played.
    const auto meters = [&] {
        render(0.1);
        poll(rack);
        return std::pair{rack.LeftChannelVolume->value(), rack.RightChannelVolume->value()};
    };

    loudMono.Play();
    const auto [loudLeft, loudRight] = meters();
    EXPECT_NEAR(loudLeft, levelOf(-6.0), 2.0);
    EXPECT_EQ(loudRight, 0) << "a mono cart moves the left meter only";

    quietStereo.Play();
    // The channels are judged separately: the mono cart still leads on the left, while the right
    // has just the stereo cart to show.
    const auto [bothLeft, bothRight] = meters();
    EXPECT_EQ(bothLeft, loudLeft) << "the louder cart shows";
    EXPECT_NEAR(bothRight, levelOf(-20.0), 2.0);

    loudMono.ForceStopPlaying();
    EXPECT_NEAR(meters().first, levelOf(-20.0), 2.0) << "no decay: the remaining cart shows at once";
    quietStereo.ForceStopPlaying();
    EXPECT_EQ(meters(), std::pair(0, 0));
}

TEST_F(RackPollingTest, PlayedMarkIsDrawnOnceTheCartStops)
{
    RackWindow& rack = quietRack();
    CartClass& c = loaded(rack, 0, QStringLiteral("Bed"));
    c.Play();
    poll(rack);
    EXPECT_FALSE(c.playedMarkShown) << "never while it plays";
    c.ForceStopPlaying();
    // The mark appears with the poll after the stop, so the loop has to run once more after the
    // last cart has ended.
    poll(rack);
    EXPECT_TRUE(c.playedMarkShown);
    EXPECT_TRUE(c.clientSocketDirty);
}

// Each timer finds out in its own action that there is nothing to do. The loop and the supervision
// then stop, while the queue timer keeps running at a longer period. A play has to bring back all
// three, since a sleeping timer cannot notice it.
TEST_F(RackPollingTest, LoopAndSupervisionSleepWhileNothingPlaysAndWakeOnThePlay)
{
    RackWindow* rack = openLoadedRack(0);
    RackPlayerPoll& loop = *rack->playerPoll;
    CartClass& c = loaded(*rack, 0, QStringLiteral("Bed"));
    loop.Action();
    EXPECT_FALSE(loop.isActive()) << "an idle rack's loop sleeps";
    rack->SupervisionTimer_Action();
    EXPECT_FALSE(rack->SupervisionTimer->isActive()) << "and so does its supervision";
    rack->QueueTimer_Action();
    EXPECT_EQ(rack->QueueTimer->interval(), RackWindow::idleQueuePeriodMs) << "the queue timer slows down";
    c.Play();
    EXPECT_TRUE(loop.isActive()) << "a play wakes it";
    EXPECT_TRUE(rack->SupervisionTimer->isActive());
    EXPECT_EQ(rack->QueueTimer->interval(), RackWindow::queuePeriodMs);
    loop.Action();
    EXPECT_TRUE(loop.isActive()) << "awake while the cart plays";
    c.ForceStopPlaying();
    // Two passes are needed after the stop: the first still has the mark to draw, and the second
    // finds nothing left and puts the loop to sleep.
    loop.Action();
    EXPECT_TRUE(c.playedMarkShown) << "the stop's pass draws the played mark";
    loop.Action();
    EXPECT_FALSE(loop.isActive()) << "asleep again once everything is drawn";

    // Cart 1, the first empty one, takes a file dropped on the rack.
    CartClass& empty = *rack->cart(1);
    struct Case {
        const char* name;
        CartClass& cart;
        std::function<void()> forget;
    };
    const Case cases[] = {
        {"reset played carts", c, [&] { rack->ResetPlayedCarts(); }},
        {"a file dropped on the rack", empty,
         [&] { rack->AddToNextEmptyCart(sound(QStringLiteral("Next.wav"), 1.0), QStringLiteral("Next"), 1); }},
    };
    for (const Case& k : cases) {
        // The flags are set by hand while the loop is asleep. No pass will redraw the cart, so the
        // command has to take the mark away itself.
        k.cart.alreadyPlayed = k.cart.playedMarkShown = true;
        k.forget();
        EXPECT_FALSE(k.cart.playedMarkShown) << k.name << ": the mark goes without the sleeping loop";
    }
}

// A cart is disabled at its end by its own one-shot flag or by the preference for all carts, but
// not while it loops. Continuous play comes before looping: it stops the looping cart, disables it
// if it is one-shot and starts the next. Carts 3 and 5 leave cart 4 empty between them.
TEST_F(RackSupervisionTest, EndOfPlaybackStopsDisablesOrPlaysOn)
{
    struct Case {
        const char* name;
        bool continuous;
        bool disablePlayed;
        bool oneShot;
        bool looping;
        bool stillPlaying;
        bool disabled;
        bool nextStarts;
    };
    const Case cases[] = {
        {"plain", false, false, false, false, false, false, false},
        {"one-shot", false, false, true, false, false, true, false},
        {"every played cart disabled", false, true, false, false, false, true, false},
        {"looping is left alone", false, true, false, true, true, false, false},
        {"continuous skips the empty cart", true, false, false, false, false, false, true},
        {"continuous beats looping", true, false, true, true, false, true, true},
    };
    for (const Case& k : cases) {
        RackWindow& rack = quietRack();
        CartClass& ending = loaded(rack, 3, QStringLiteral("Ending"));
        CartClass& next = loaded(rack, 5, QStringLiteral("Next"));
        app().setPreference(&Preferences::prefsPlayCartsContinuously, k.continuous);
        app().setPreference(&Preferences::prefsDisablePlayedCarts, k.disablePlayed);
        ending.oneShot = k.oneShot;
        ending.looping = k.looping;
        // Longer than the sound, so the ended cart also meets the condition for the automatic
        // fade-out. The end has to be handled first, or a stopped cart would be left fading. One
        // that loops on may fade.
        ending.fadeoutTime = 10;
        ending.Play();
        reachEnd(ending);
        rack.SupervisionTimer_Action();
        EXPECT_EQ(ending.playing, k.stillPlaying) << k.name;
        EXPECT_EQ(ending.disabled, k.disabled) << k.name;
        EXPECT_EQ(next.playing, k.nextStarts) << k.name;
        EXPECT_FALSE(ending.fading && !ending.playing) << k.name << ": an ended cart does not start fading";
        delete application->racks()[0];
    }
}

// Cart 0 has a sound too, so a search that started over at the top would find it and play it.
TEST_F(RackSupervisionTest, ContinuousPlayStopsAtTheLastCart)
{
    app().setPreference(&Preferences::prefsPlayCartsContinuously, true);
    RackWindow& rack = quietRack();
    CartClass& first = loaded(rack, 0, QStringLiteral("First"));
    CartClass& last = loaded(rack, 74, QStringLiteral("Last"));
    last.Play();
    reachEnd(last);
    rack.SupervisionTimer_Action();
    EXPECT_FALSE(last.playing);
    EXPECT_FALSE(first.playing) << "no wrap-around";
}

// The numbers fit a sound of 5 seconds. An endOffset of 2 puts the out point at 3.0, so 2.9 plays
// on. An endOffset of 10 puts it before the start, and the cart is at its out point from 0.0. A
// fadeoutTime of 2 counts back from 5, which gives 3.0 again.
TEST_F(RackSupervisionTest, OutPointInWholeSecondsAndAutomaticFadeOut)
{
    struct Case {
        const char* name;
        qint64 endOffset;
        qint64 fadeoutTime;
        double position;
        bool movedToEnd;
        bool fading;
    };
    const Case cases[] = {
        {"before the out point", 2, 0, 2.9, false, false},
        {"at the out point", 2, 0, 3.0, true, false},
        {"out point beyond the start", 10, 0, 0.0, true, false},
        {"before the fade-out", 0, 2, 2.9, false, false},
        {"fade-out from the end of the file, not the out point", 1, 2, 3.0, false, true},
    };
    RackWindow& rack = quietRack();
    CartClass& c = loaded(rack, 7, QStringLiteral("Cut"));
    for (const Case& k : cases) {
        c.endOffset = k.endOffset;
        c.fadeoutTime = k.fadeoutTime;
        c.volume = 240;
        c.Play();
        c.m->setTime(k.position);
        rack.SupervisionTimer_Action();
        // Reaching the out point moves the player to the end of the file, so both ways of ending
        // meet in the same later step.
        EXPECT_EQ(c.m->time() == c.m->Duration(), k.movedToEnd) << k.name << " at " << c.m->time();
        EXPECT_EQ(c.fading, k.fading) << k.name;
        EXPECT_EQ(c.volume, 240) << k.name;
        EXPECT_TRUE(c.playing) << k.name << ": the end is handled at a later tick";
        c.ForceStopPlaying();
    }
}

TEST_F(RackSupervisionTest, RemoteClientsGetTheStopNoticeOnce)
{
    // Listening on port 0 lets the system choose a free port. The probe gives it up again before
    // the rack's own server asks for it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    app().setPreference(&Preferences::prefsRemotePortNumber, probe.serverPort());
    probe.close();
    app().InitRemotePort();
    ASSERT_TRUE(app().theServerSocket() && app().theServerSocket()->IsListening());
    RackWindow& rack = quietRack();
    CartClass& c = loaded(rack, 0, QStringLiteral("Bed"));

    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, quint16(app().theServerSocket()->Port));
    // The client can be connected before the server has taken it on, and a notice sent in between
    // would not reach it.
    ASSERT_TRUE(waitFor([&] { return app().theServerSocket()->ActiveConnections().size() == 1; }));
    c.Play();
    reachEnd(c);
    rack.SupervisionTimer_Action();
    // The second tick finds the cart already stopped and must not announce it again.
    rack.SupervisionTimer_Action();

    // TCP keeps the order of what is written, so once the marker arrives, all notices sent before
    // it have arrived too. No waiting time has to be guessed.
    const QByteArray marker = "<marker>";
    app().theServerSocket()->ActiveConnections().first()->write(marker);
    QByteArray received;
    ASSERT_TRUE(waitFor([&] {
        received += client.readAll();
        return received.endsWith(marker);
    }));
    EXPECT_EQ(received.count(":\r"), 1) << received.toStdString();
}

TEST_F(RackCommandsTest, StopsPauseAndFadeActOnThePlayingCarts)
{
    // Needed for cart 9 to be queued while others play.
    app().setPreference(&Preferences::prefsQueueCartPlayback, true);
    RackWindow& rack = quietRack();
    CartClass& running = loaded(rack, 0, QStringLiteral("Running"));
    CartClass& paused = loaded(rack, 1, QStringLiteral("Paused"));
    CartClass& fading = loaded(rack, 2, QStringLiteral("Fading"));
    loaded(rack, 9, QStringLiteral("Queued"));
    running.Play();
    paused.Play();
    paused.PausePlaying();
    fading.fadeoutCartOnClick = true;
    fading.Play();
    ASSERT_TRUE(rack.CheckToQueueCartPlayback(9));

    // Works as a switch on each playing cart: the running one pauses and the paused one goes on.
    // The second call puts both back.
    rack.PausePlayingCarts();
    EXPECT_TRUE(running.paused);
    EXPECT_FALSE(paused.paused);
    rack.PausePlayingCarts();

    rack.FadeCurrentCart();
    EXPECT_TRUE(fading.fading) << "the cart started last is the current one";
    // Stopped and started afresh, so that the fade seen after AbortAllCarts comes from that
    // command and not from FadeCurrentCart.
    fading.ForceStopPlaying();
    fading.Play();

    // The normal stop follows each cart's own setting, so the one with fadeoutCartOnClick fades
    // and still plays. The forced stop below cuts it off and empties the queue, including the
    // number shown on cart 9.
    rack.AbortAllCarts();
    EXPECT_FALSE(running.playing);
    EXPECT_TRUE(fading.playing && fading.fading) << "its stop fades";
    EXPECT_EQ(rack.cartQueue, QList<int>{9}) << "the normal stop keeps the queue";

    rack.ForceAbortAllCarts();
    EXPECT_FALSE(fading.playing);
    EXPECT_TRUE(rack.cartQueue.isEmpty());
    EXPECT_EQ(rack.cart(9)->queueNumber, 0);
}

// The search begins at the cart after the given one, so -1 begins at 0. Carts without a player are
// passed over, but a disabled one ends it: with cart 5 disabled, cart 8 does not start either.
TEST_F(RackCommandsTest, PlayNextStartsTheFirstLaterCartWithAPlayer)
{
    struct Case {
        const char* name;
        int after;
        bool disableFive;
        int started; // -1: none
    };
    const Case cases[] = {
        {"skips empty carts", 1, false, 5},
        {"nothing played yet starts from cart 0", -1, false, 1},
        {"a disabled cart ends the search", 1, true, -1},
        {"nothing after the last one", 8, false, -1},
    };
    for (const Case& k : cases) {
        RackWindow& rack = quietRack();
        loaded(rack, 1, QStringLiteral("One"));
        loaded(rack, 5, QStringLiteral("Five")).disabled = k.disableFive;
        loaded(rack, 8, QStringLiteral("Eight"));
        rack.PlayNextCart(k.after);
        // All three loaded carts are looked at, so a second cart started by mistake is noticed as
        // well.
        for (int n : {1, 5, 8})
            EXPECT_EQ(rack.cart(n)->playing, n == k.started) << k.name << ", cart " << n;
        delete application->racks()[0];
    }
}

// The lock is meant for the sliders, so the commands go past it. 254 is used first so that the 255
// from MaxVolumes is a visible change, and cart 40 shows that empty carts get it too.
TEST_F(RackCommandsTest, VolumeCommandsSetCartsAndPlayers)
{
    RackWindow& rack = quietRack();
    CartClass& playing = loaded(rack, 0, QStringLiteral("On"));
    CartClass& idle = loaded(rack, 1, QStringLiteral("Off"));
    playing.volume = 100;
    idle.volume = 100;
    playing.lockVolume = true;
    playing.Play();

    rack.SetPlayingCartVolume(254);
    EXPECT_EQ(playing.volume, 254);
    EXPECT_EQ(idle.volume, 100) << "only playing carts";
    EXPECT_NEAR(playing.m->Volume(), 254.0, 0.01);

    rack.MaxVolumes();
    EXPECT_EQ(playing.volume, 255) << "locked volume sliders do not hold it";
    EXPECT_EQ(idle.volume, 255);
    EXPECT_EQ(rack.cart(40)->volume, 255);
    EXPECT_NEAR(playing.m->Volume(), 255.0, 0.01);
}

// Each reset has its own field to clear, and the played one has two: the flag and the mark already
// drawn. Both have to go, or the face and the state would disagree.
TEST_F(RackCommandsTest, ResetsClearTheirStateOnEveryCart)
{
    RackWindow& rack = quietRack();
    for (int n : {0, 30, 74}) {
        CartClass& c = *rack.cart(n);
        c.disabled = true;
        c.alreadyPlayed = c.playedMarkShown = true;
        c.numTimesPlayed = 4;
        c.highlight = true;
    }
    rack.ResetDisabledCarts();
    rack.ResetPlayedCarts();
    rack.ClearPlayTimes();
    rack.ResetHighlightedCarts();
    for (int n : {0, 30, 74}) {
        const CartClass& c = *rack.cart(n);
        EXPECT_FALSE(c.disabled || c.alreadyPlayed || c.playedMarkShown || c.highlight) << n;
        EXPECT_EQ(c.numTimesPlayed, 0) << n;
    }
}
