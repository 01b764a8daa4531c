/*
 * Checks how a rack queues carts requested while something plays, starts them in turn, and replays
 * carts that have a repeat period. The rack's timers are stopped, so a test advances it by calling
 * the supervision and queue actions itself, and the order of those calls matters. A queue position
 * is held twice and both must agree: in the rack's list of cell numbers and in the one-based
 * number on the cart, which is 0 when the cart is not queued. Time comes from the hand-moved
 * clock.
 */
#include "rack/playbackplaylists.h"
#include "rack/rackplaybackfixture.h"
#include "support/fakeeditingconfirmation.h"

#include <vector>

namespace {

// Stands for a playlist window; never looked into.
int playlistWindowToken = 0;
// The address of an int only gives a distinct non-null value to compare with. Reading through this
// pointer would be undefined behaviour.
PlayListWindow* const playlistWindow = reinterpret_cast<PlayListWindow*>(&playlistWindowToken);
// Read afresh on each call of the function below, so a test can change the playlist's state
// between two ticks without installing anything again.
bool playlistPlaying = false;

bool playlistWindowPlays(const PlayListWindow* window)
{
    return window == playlistWindow && playlistPlaying;
}

} // namespace

class RackQueueTest : public RackPlaybackTest {
protected:
    void TearDown() override
    {
        // The installed function is not tied to the fixture object, so it is taken out here before
        // a later test can meet it.
        PlaybackPlaylists::install(nullptr);
        RackPlaybackTest::TearDown();
    }

    // The numbers come back in the order of the cells asked for, not in queue order.
    static std::vector<qint64> queueNumbers(const RackWindow& rack, std::initializer_list<int> cells)
    {
        std::vector<qint64> numbers;
        for (int n : cells)
            numbers.push_back(rack.cart(n)->queueNumber);
        return numbers;
    }

    // The playing cart's end, handled as the rack handles it, then the queue's tick.
    static void endAndTick(RackWindow& rack, CartClass& playing)
    {
        // The supervision tick has to see the end before the queue tick runs, because the queue
        // starts nothing while the rack counts as busy.
        reachEnd(playing);
        rack.SupervisionTimer_Action();
        rack.QueueTimer_Action();
    }

    FakeEditingConfirmation confirmation;
};

TEST_F(RackQueueTest, RequestsWhileTheRackPlaysQueueUpAndStartInTurn)
{
    app().setPreference(&Preferences::prefsQueueCartPlayback, true);
    RackWindow& rack = quietRack();
    CartClass& playing = loaded(rack, 0, QStringLiteral("On air"));
    for (int n : {7, 3, 12})
        loaded(rack, n, QStringLiteral("Cart ") + QString::number(n));
    playing.Play();

    for (int n : {7, 3, 12})
        EXPECT_TRUE(rack.CheckToQueueCartPlayback(n)) << n;
    EXPECT_EQ(rack.cartQueue, (QList<int>{7, 3, 12}));
    EXPECT_EQ(queueNumbers(rack, {7, 3, 12}), (std::vector<qint64>{1, 2, 3}));

    // The answer is true for leaving as well as for joining the queue. The carts behind close up:
    // cart 12 goes from number 3 to 2.
    EXPECT_TRUE(rack.CheckToQueueCartPlayback(3)) << "a second request takes it out";
    EXPECT_EQ(rack.cartQueue, (QList<int>{7, 12}));
    EXPECT_EQ(queueNumbers(rack, {7, 3, 12}), (std::vector<qint64>{1, 0, 2}));

    rack.QueueTimer_Action();
    EXPECT_FALSE(rack.cart(7)->playing) << "the rack is still busy";

    endAndTick(rack, playing);
    EXPECT_TRUE(rack.cart(7)->playing);
    EXPECT_EQ(rack.cartQueue, QList<int>{12});
    EXPECT_EQ(queueNumbers(rack, {7, 12}), (std::vector<qint64>{0, 1}));
}

TEST_F(RackQueueTest, RequestsAreAnsweredByTheSettingsAndTheRacksState)
{
    struct Case {
        const char* name;
        bool globalQueue;
        bool cartQueue;
        bool rackPlays;
        bool alreadyQueued;
        bool answer;
        // Also the expected length of the queue, since cart 6 is the one cart that can be in it.
        qint64 queueNumber;
    };
    const Case cases[] = {
        {"queueing off starts at once", false, false, true, false, false, 0},
        {"the cart's own setting queues", false, true, true, false, true, 1},
        {"an idle rack starts at once", true, false, false, false, false, 0},
        {"a queued cart leaves also when nothing plays", true, false, false, true, true, 0},
    };
    for (const Case& k : cases) {
        app().setPreference(&Preferences::prefsQueueCartPlayback, k.globalQueue);
        RackWindow& rack = quietRack();
        CartClass& playing = loaded(rack, 0, QStringLiteral("On air"));
        CartClass& requested = loaded(rack, 6, QStringLiteral("Next"));
        requested.queueCartPlayback = k.cartQueue;
        // QueueCart adds the cart without asking whether the rack is busy, which is how an idle
        // rack comes to hold a queued cart.
        if (k.alreadyQueued)
            rack.QueueCart(6);
        if (k.rackPlays)
            playing.Play();
        EXPECT_EQ(rack.CheckToQueueCartPlayback(6), k.answer) << k.name;
        EXPECT_EQ(requested.queueNumber, k.queueNumber) << k.name;
        EXPECT_EQ(rack.cartQueue.size(), k.queueNumber) << k.name;
        // The rack reference is dead after this; the next pass gets a new one from quietRack.
        delete application->racks()[0];
    }
}

TEST_F(RackQueueTest, AQueuedCartWithoutAPlayerLeavesTheQueueAndTheNextFollows)
{
    RackWindow& rack = quietRack();
    loaded(rack, 4, QStringLiteral("Bed"));
    rack.QueueCart(9);
    rack.QueueCart(4);
    // Cell 9 has no sound file. This tick uses itself up on dropping that entry, and cart 4 has to
    // wait for the next one.
    rack.QueueTimer_Action();
    EXPECT_EQ(rack.cartQueue, QList<int>{4});
    EXPECT_FALSE(rack.cart(9)->playing);
    rack.QueueTimer_Action();
    EXPECT_TRUE(rack.cart(4)->playing);
}

TEST_F(RackQueueTest, QueuedCartsMovedByAlphabetizeStillStartInTheirTurn)
{
    app().setPreference(&Preferences::prefsQueueCartPlayback, true);
    confirmation.answer = EditingConfirmation::Answer::Action;
    application->setEditingConfirmation(&confirmation);
    RackWindow& rack = quietRack();
    CartClass& music = loaded(rack, 0, QStringLiteral("Music"));
    loaded(rack, 1, QStringLiteral("Zulu"));
    loaded(rack, 2, QStringLiteral("Alpha"));
    music.Play();
    ASSERT_TRUE(rack.CheckToQueueCartPlayback(1));
    ASSERT_TRUE(rack.CheckToQueueCartPlayback(2));

    // Sorting moves Music from cell 0 to 1, Zulu from 1 to 2 and Alpha from 2 to 0. The queue
    // holds cell numbers, so {1, 2} has to become {2, 0}; left as it was, its first entry would
    // point at Music.
    rack.EditAlphabetizeRack();
    ASSERT_EQ(rack.cart(0)->title, QStringLiteral("Alpha"));
    ASSERT_EQ(rack.cart(2)->title, QStringLiteral("Zulu"));
    EXPECT_EQ(rack.cartQueue, (QList<int>{2, 0})) << "Zulu first, then Alpha, in their new cells";
    EXPECT_EQ(queueNumbers(rack, {2, 0}), (std::vector<qint64>{1, 2}));
    EXPECT_EQ(rack.lastCartNum(), 1) << "the current cart follows Music";

    endAndTick(rack, *rack.cart(1));
    EXPECT_TRUE(rack.cart(2)->playing) << "Zulu";
    EXPECT_FALSE(rack.cart(0)->playing);
    endAndTick(rack, *rack.cart(2));
    EXPECT_TRUE(rack.cart(0)->playing) << "Alpha";
}

TEST_F(RackQueueTest, RepeatsKeepTheirCadenceOnTheMonotonicClock)
{
    struct Tick {
        double now;
        qint64 plays;
        double next;
    };
    // The first play at 5000 makes the replay due at 5030. The due time grows by whole periods
    // from the previous due time, not from the moment of the replay: the tick at 5030.4 gives
    // 5060, not 5060.4. At 5100 two ticks catch up through 5090 to 5120, and the third finds
    // nothing due.
    const Tick ticks[] = {
        {5029.9, 1, 5030.0}, {5030.0, 1, 5030.0}, // strictly after
        {5030.4, 2, 5060.0}, {5100.0, 3, 5090.0}, // held up past two periods: one replay per tick
        {5100.0, 4, 5120.0}, {5100.0, 4, 5120.0},
    };
    RackWindow& rack = quietRack();
    CartClass& c = loaded(rack, 11, QStringLiteral("Ident"));
    c.repeatPeriod = 30;
    c.Play();
    ASSERT_EQ(c.nextRepeatPlayTime, 5030.0);
    for (const Tick& t : ticks) {
        monotonic.now = t.now;
        rack.QueueTimer_Action();
        EXPECT_EQ(c.numTimesPlayed, t.plays) << "at " << t.now;
        EXPECT_EQ(c.nextRepeatPlayTime, t.next) << "at " << t.now;
    }
}

TEST_F(RackQueueTest, ReplayIsNotHeldBackByABusyRack)
{
    app().setPreference(&Preferences::prefsQueueCartPlayback, true);
    RackWindow& rack = quietRack();
    loaded(rack, 0, QStringLiteral("On air")).Play();
    CartClass& ident = loaded(rack, 1, QStringLiteral("Ident"));
    ident.repeatPeriod = 10;
    ident.Play();
    // Only the ident stops; cart 0 plays on, so an ordinary request would be queued now. The
    // replay, due at 5010, starts at 5011 without passing through the queue.
    ident.ForceStopPlaying();
    monotonic.now += 11.0;
    rack.QueueTimer_Action();
    EXPECT_TRUE(ident.playing);
    EXPECT_TRUE(rack.cartQueue.isEmpty());
}

TEST_F(RackQueueTest, AReplayComesOnTimeAfterTheRackHasGoneIdle)
{
    RackWindow& rack = quietRack();
    CartClass& ident = loaded(rack, 1, QStringLiteral("Ident"));
    ident.repeatPeriod = 10;
    ident.Play();
    rack.QueueTimer_Action();
    ident.ForceStopPlaying();
    rack.SupervisionTimer_Action();
    EXPECT_FALSE(rack.CartsMayPlay()) << "nothing plays: the supervision rests";
    const double played = monotonic.now;
    // Due at 5010: the tick at 5005 must leave the schedule standing, and the one at 5010.1 starts
    // the cart.
    for (double later : {5.0, 10.1}) {
        monotonic.now = played + later;
        rack.QueueTimer_Action();
    }
    EXPECT_TRUE(ident.playing) << "the scheduled replay still starts at the first tick after it is due";
    EXPECT_TRUE(rack.CartsMayPlay());
}

TEST_F(RackQueueTest, APlaylistCartKeepsTheRackBusyWhileItsPlaylistPlays)
{
    app().setPreference(&Preferences::prefsQueueCartPlayback, true);
    PlaybackPlaylists::install(&playlistWindowPlays);
    RackWindow& rack = quietRack();
    CartClass& playlistCart = *rack.cart(0);
    playlistCart.isPlayList = true;
    playlistCart.thePlaylistWindow = playlistWindow;
    loaded(rack, 1, QStringLiteral("Next"));
    // The idle pass has to come first. Its request leaves the queue empty, and the second one
    // queues cart 1 for the ticks below. In the reverse order the second request would take the
    // cart out again and answer true.
    for (const bool plays : {false, true}) {
        playlistPlaying = plays;
        EXPECT_EQ(rack.CheckToQueueCartPlayback(1), plays) << "playlist playing: " << plays;
    }
    playlistPlaying = true;
    rack.QueueTimer_Action();
    EXPECT_FALSE(rack.cart(1)->playing) << "the queued cart waits for the playlist";
    playlistPlaying = false;
    rack.QueueTimer_Action();
    EXPECT_TRUE(rack.cart(1)->playing);
}
