/*
 * Checks what a hot key does to the carts that carry it. DoKeyDown and DoHotKey find the matching
 * carts of a rack, HotKeyAction::Apply chooses between pausing, restarting, stopping, queueing and
 * starting one cart, and its outcome tells the scan whether to go on to the next match. The tests
 * set up playing state, options and preferences first, press the key, then compare flags, the
 * queue and the current cart. A derived fixture adds a TCP client to see what remote clients are
 * told about starts.
 */
#include "common/pstring.h"
#include "player/soundplayer.h"
#include "remote/remoteserver.h"
#include "remote/waitfor.h"
#include "triggers/hotkeyaction.h"
#include "triggers/racktriggerstest.h"

#include <QTcpServer>
#include <QTcpSocket>

class RackHotKeyTest : public RackTriggersTest {};

TEST_F(RackHotKeyTest, TheActionOnOneCartFollowsItsPrecedence)
{
    // Each choice can come from the application-wide setting or from the cart's own option, so
    // both are columns. A lastCart of -1 means that the action must not make the cart current.
    struct Case {
        const char* name;
        bool playing, pauseSetting, pauseOption, repeatSetting, repeatOption, replayPending, queueing;
        HotKeyAction::Outcome outcome;
        bool playingAfter, pausedAfter;
        int lastCart;
    };
    using O = HotKeyAction::Outcome;
    // For a playing cart pause beats restart, and restart beats stopping. For an idle cart a
    // pending replay is cancelled first, then queueing applies, and only then does it start.
    // Pausing, restarting and cancelling a replay end the scan; the other results let it go on.
    const Case cases[] = {
        {"playing, pause by setting", true, true, false, true, false, false, false, O::EndsScan, true, true, -1},
        {"playing, pause by option over restart", true, false, true, false, true, false, false, O::EndsScan, true, true, -1},
        {"playing, restart by setting", true, false, false, true, false, false, false, O::EndsScan, true, false, 3},
        {"playing, restart by option", true, false, false, false, true, false, false, O::EndsScan, true, false, 3},
        {"playing, neither: stops", true, false, false, false, false, false, false, O::GoesOn, false, false, -1},
        {"idle, replay pending over queueing", false, false, false, false, false, true, true, O::EndsScan, false, false, -1},
        {"idle, queued", false, false, false, false, false, false, true, O::GoesOn, false, false, -1},
        {"idle, starts", false, false, false, false, false, false, false, O::GoesOn, true, false, 3},
    };
    // Cart 9 plays in the queueing rows so that cart 3 has something to wait behind.
    CartClass& busy = loaded(9);
    for (const Case& c : cases) {
        rack->ForceAbortAllCarts();
        CartClass& cart = loaded(3);
        cart.volume = 200;
        if (c.playing)
            cart.Play();
        if (c.queueing)
            busy.Play();
        // Reset after the Play calls above, so that a 3 found later can only come from Apply.
        rack->setLastCartNum(-1);
        app().setPreference(&Preferences::prefsClickPausesPlayback, c.pauseSetting);
        cart.clickPausesPlayback = c.pauseOption;
        app().setPreference(&Preferences::prefsClickRepeats, c.repeatSetting);
        cart.clickRestartsPlayback = c.repeatOption;
        // A nonzero time marks a replay as pending. Every row expects it to be 0 afterwards,
        // whichever branch was taken.
        cart.nextRepeatPlayTime = c.replayPending ? 500.0 : 0.0;
        app().setPreference(&Preferences::prefsQueueCartPlayback, c.queueing);

        EXPECT_EQ(HotKeyAction::Apply(*rack, 3, HotKeyAction::Queue::Consulted), c.outcome) << c.name;
        EXPECT_EQ(cart.playing, c.playingAfter) << c.name;
        EXPECT_EQ(cart.paused, c.pausedAfter) << c.name;
        // The row with a pending replay also has queueing on, yet its cart must stay out of the
        // queue: the key is used up by cancelling the replay.
        EXPECT_EQ(cart.queueNumber > 0, c.queueing && !c.replayPending) << c.name;
        EXPECT_EQ(cart.nextRepeatPlayTime, 0.0) << c.name;
        EXPECT_EQ(rack->lastCartNum(), c.lastCart) << c.name;
        // Without this the cart queued in one row would still be waiting when the next row begins.
        rack->UnqueueAllCarts();
    }
}

TEST_F(RackHotKeyTest, StartsFadeInWhenTheCartOrTheSettingAsks)
{
    for (bool bySetting : {false, true}) {
        rack->ForceAbortAllCarts();
        CartClass& c = loaded(2);
        c.volume = 180;
        // The option is the opposite of the setting, so exactly one of them asks for the fade in
        // each pass.
        c.fadeInCart = !bySetting;
        app().setPreference(&Preferences::prefsFadeInCart, bySetting);
        HotKeyAction::Apply(*rack, 2, HotKeyAction::Queue::Consulted);
        EXPECT_TRUE(c.playing) << bySetting;
        EXPECT_TRUE(c.fadingIn) << bySetting;
        // The fade works on playLevel, which starts at 0, and leaves the cart's own volume at 180.
        EXPECT_EQ(c.playLevel, 0) << bySetting;
        EXPECT_EQ(c.volume, 180) << bySetting;
    }
}

TEST_F(RackHotKeyTest, CartsSharingAKeyAreTakenInCartOrder)
{
    struct Case {
        const char* name;
        bool lowerPlaying, pause, lowerReplayPending;
        QList<int> playingAfter;
        int lastCart;
    };
    // Carts 3 and 7 share the key. In the second row 3 stops, the scan goes on and 7 starts; in
    // the third 3 pauses, the scan ends and 7 is never reached. Cancelling a replay ends it too,
    // and leaves the current cart at -1.
    const Case cases[] = {
        {"both idle: both start", false, false, false, {3, 7}, 7},
        {"the lower stops, the higher starts", true, false, false, {7}, 7},
        {"the lower pauses and ends the scan", true, true, false, {3}, 3},
        {"a pending replay ends the scan", false, false, true, {}, -1},
    };
    for (const Case& c : cases) {
        rack->ForceAbortAllCarts();
        CartClass& lower = loaded(3, QStringLiteral("k"));
        loaded(7, QStringLiteral("k"));
        if (c.lowerPlaying)
            lower.Play();
        lower.nextRepeatPlayTime = c.lowerReplayPending ? 500.0 : 0.0;
        app().setPreference(&Preferences::prefsClickPausesPlayback, c.pause);
        rack->setLastCartNum(c.lowerPlaying ? 3 : -1);
        keys->DoHotKey(QStringLiteral("k"));
        EXPECT_EQ(playingCarts(), c.playingAfter) << c.name;
        EXPECT_EQ(lower.paused, c.pause) << c.name;
        EXPECT_EQ(rack->lastCartNum(), c.lastCart) << c.name;
    }
}

TEST_F(RackHotKeyTest, WithQueueingTheSecondCartWaitsBehindTheFirst)
{
    app().setPreference(&Preferences::prefsQueueCartPlayback, true);
    CartClass& lower = loaded(3, QStringLiteral("k"));
    CartClass& higher = loaded(7, QStringLiteral("k"));
    keys->DoHotKey(QStringLiteral("k"));
    // One press does both: cart 3 starts as nothing is playing, and by the time the scan reaches
    // cart 7 something is, so 7 is queued.
    EXPECT_EQ(playingCarts(), QList<int>{3});
    EXPECT_EQ(rack->cartQueue, QList<int>{7});

    keys->DoHotKey(QStringLiteral("k"));
    EXPECT_FALSE(lower.playing);
    EXPECT_EQ(higher.queueNumber, 0) << "the second press takes it out of the queue";
    EXPECT_TRUE(rack->cartQueue.isEmpty());
}

TEST_F(RackHotKeyTest, HotKeysMatchWholeTextsWithTheirLetterCase)
{
    struct Case {
        const char* name;
        QString hotkey, key;
        bool starts;
    };
    const Case cases[] = {
        {"the same letter", QStringLiteral("A"), QStringLiteral("A"), true},
        {"the other case", QStringLiteral("A"), QStringLiteral("a"), false},
        {"a function key by its name", QStringLiteral("F5"), QStringLiteral("F5"), true},
        {"not by its first letter", QStringLiteral("F5"), QStringLiteral("F"), false},
        {"nothing trimmed", QStringLiteral(" a"), QStringLiteral("a"), false},
        {"a blank", QStringLiteral(" "), QStringLiteral(" "), true},
    };
    for (const Case& c : cases) {
        rack->ForceAbortAllCarts();
        loaded(12, c.hotkey);
        keys->DoHotKey(c.key);
        EXPECT_EQ(rack->cart(12)->playing, c.starts) << c.name;
    }
}

TEST_F(RackHotKeyTest, TheRandomHotKeyActsOnTheDrawnCartOnly)
{
    app().setPreference(&Preferences::prefsRandomlyPlayHotkeyFiles, true);
    QList<qint64> counts;
    qint64 draw = 0;
    // Replaces the random source with one that records how many candidates it was offered and
    // returns the current value of draw. Both variables are captured by reference, so later
    // assignments steer the next press.
    keys->setRandomIndex([&](qint64 count) {
        counts << count;
        return draw;
    });
    loaded(2, QStringLiteral("r"));
    loaded(5, QStringLiteral("q"));
    CartClass& playing = loaded(8, QStringLiteral("r"));
    loaded(11, QStringLiteral("r"));
    playing.Play();

    // The candidates for "r" are carts 2, 8 and 11 in that order, so index 1 is cart 8 and index 2
    // is cart 11. Cart 5 has another key and does not shift the indexes.
    draw = 1;
    keys->DoKeyDown(QStringLiteral("r"));
    EXPECT_EQ(playingCarts(), QList<int>{}) << "the playing cart drawn is stopped, no other starts";
    draw = 2;
    keys->DoKeyDown(QStringLiteral("r"));
    EXPECT_EQ(playingCarts(), QList<int>{11});
    EXPECT_EQ(counts, (QList<qint64>{3, 3})) << "every matching cart is a candidate, whatever its state";

    keys->DoKeyDown(QStringLiteral("x"));
    EXPECT_EQ(counts.size(), 2) << "no match, no draw";

    // Only cart 5 matches "q", which makes 0 the one valid index.
    draw = 0;
    keys->DoKeyDown(QStringLiteral("q"));
    EXPECT_EQ(playingCarts(), (QList<int>{5, 11}));
}

// A remote client connected and greeted.
class RackHotKeyRemoteTest : public RackHotKeyTest {
protected:
    void SetUp() override
    {
        RackHotKeyTest::SetUp();
        QTcpServer probe;
        // Port 0 lets the system pick a free port. The probe is closed again before
        // InitRemotePort, as the server has to listen on that same number.
        probe.listen(QHostAddress::LocalHost, 0);
        app().setPreference(&Preferences::prefsRemotePortNumber, probe.serverPort());
        probe.close();
        app().InitRemotePort();
        ASSERT_TRUE(app().theServerSocket() && app().theServerSocket()->IsListening());
        client.connectToHost(QHostAddress::LocalHost, quint16(app().preferences().prefsRemotePortNumber));
        // The greeting is waited for and thrown away, so that heard() returns only what the test
        // itself causes.
        ASSERT_TRUE(waitFor([&] { return client.bytesAvailable() >= 15; }));
        client.readAll();
    }

    // Waits for at least count bytes but returns everything that has arrived, so surplus bytes
    // make the caller's comparison fail.
    QByteArray heard(qsizetype count)
    {
        EXPECT_TRUE(waitFor([&] { return client.bytesAvailable() >= count; }));
        return client.readAll();
    }

    QTcpSocket client;
};

TEST_F(RackHotKeyRemoteTest, StartsAndRestartsAreAnnouncedToRemoteClients)
{
    CartClass& started = loaded(1, QStringLiteral("s"));
    started.title = QStringLiteral("Jingle\nOne");
    rack->cart(2)->hotkey = QStringLiteral("s"); // no file: it does not start
    CartClass& disabled = loaded(3, QStringLiteral("s"));
    disabled.disabled = true;
    keys->DoHotKey(QStringLiteral("s"));
    EXPECT_EQ(rack->lastCartNum(), 3) << "a refused start still makes the cart current";
    // With repeats on, the second press restarts cart 1 instead of stopping it. Each press thus
    // yields one notice, while carts 2 and 3 do not start and yield none.
    app().setPreference(&Preferences::prefsClickRepeats, true);
    keys->DoHotKey(QStringLiteral("s"));

    const QByteArray expected = ":Playing Jingle One\r:Playing Jingle One\r";
    EXPECT_EQ(heard(expected.size()), expected);
}

// A rack from an old file keeps its titles' Latin-1 bytes; the notice sends
// those bytes, as a CART line does, not the text recoded.
TEST_F(RackHotKeyRemoteTest, TheNoticeSendsTheTitleAsItWasStored)
{
    struct Case {
        const char* name;
        int cart;
        QString key;
        QByteArray stored;
        QByteArray sent;
    };
    // Control characters in the title are sent as blanks. For the carriage return this is vital,
    // since that byte ends the notice. The lone E9 byte is not valid UTF-8 and must still go out
    // unchanged.
    const Case cases[] = {
        {"Latin-1", 1, QStringLiteral("s"), "Caf\xE9\tBleu", "Caf\xE9 Bleu"},
        {"UTF-8", 2, QStringLiteral("t"), "Caf\xC3\xA9\rBleu", "Caf\xC3\xA9 Bleu"},
    };
    for (const Case& c : cases) {
        CartClass& cart = loaded(c.cart, c.key);
        cart.titleBytes = c.stored;
        cart.title = PString::decode(c.stored);
        keys->DoHotKey(c.key);
        const QByteArray expected = ":Playing " + c.sent + '\r';
        // Compared as hex so that a failure shows the differing bytes legibly.
        EXPECT_EQ(heard(expected.size()).toHex(' '), expected.toHex(' ')) << c.name;
    }
}

// Up to a second can pass between a cart's end and the supervision's tick
// that notices it: a key pressed then plays the cart again, as a click does.
TEST_F(RackHotKeyTest, AKeyOnACartWhoseSoundHasEndedPlaysItAgain)
{
    CartClass& cart = *rack->cart(4);
    cart.SetFile(sound(QStringLiteral("short.wav"), 1.0), QStringLiteral("Short"));
    cart.Play();
    // The sound lasts 1.0 s, so rendering 1.5 s runs past its end while the cart's playing flag
    // stays set.
    render(1.5);
    ASSERT_TRUE(cart.m->IsDone());
    ASSERT_TRUE(cart.playing) << "no supervision tick has seen the end yet";

    HotKeyAction::Apply(*rack, 4, HotKeyAction::Queue::Consulted);
    EXPECT_TRUE(cart.playing);
    // This is the telling check: playing was already true before the key, but only a new start
    // makes the sound unfinished again.
    EXPECT_FALSE(cart.m->IsDone());
}
