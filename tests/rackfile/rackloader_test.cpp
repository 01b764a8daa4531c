#include "platform/audio/audioengine.h"
#include "player/soundplayer.h"
#include "rack/rackplayerpoll.h"
#include "support/rackfixture.h"

#include <QFile>
#include <QSemaphore>
#include <QThreadPool>

namespace {

class RackLoaderTest : public RackTest {
protected:
    // A rack whose carts 0, 40 and 74 have sound files, opened with its
    // loader still to run.
    RackWindow* rackWithFiles(int index)
    {
        RackWindow* rack = openLoadedRack(index);
        for (int n : {0, 40, 74})
            rack->cart(n)->file = sound(QStringLiteral("c%1.wav").arg(n), 2.0);
        rack->cart(40)->volume = 100;
        rack->FileSaveRack();
        application->setQuitting(true);
        rack->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        application->setQuitting(false);
        return openRack(index);
    }

    // Counts the paints a widget is given.
    struct PaintCounter : QObject {
        explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
        bool eventFilter(QObject*, QEvent* event) override
        {
            count += event->type() == QEvent::Paint;
            return false;
        }
        int count = 0;
    };

    static int loadedCarts(const RackWindow& rack)
    {
        int loaded = 0;
        for (int n = 0; n < 75; ++n)
            loaded += rack.cart(n)->m ? 1 : 0;
        return loaded;
    }
};

// The first tick has the files prepared on worker threads; a tick then wires
// every prepared player, in rack order, and the last starts the polling loop.
TEST_F(RackLoaderTest, WiresPreparedPlayersInRackOrderThenStartsThePollingLoop)
{
    RackWindow* rack = rackWithFiles(0);
    RackLoader& loader = *rack->rackLoader;
    EXPECT_TRUE(loader.isActive());
    EXPECT_EQ(loader.interval(), 10);
    EXPECT_EQ(loadedCarts(*rack), 0) << "nothing opens before the first tick";
    loader.Action();
    for (int n : {40, 74})
        if (rack->cart(n)->m) {
            EXPECT_NE(rack->cart(0)->m, nullptr) << "cart " << n << " is wired before cart 0";
        }
    AudioEngine::instance().waitForPreparations();
    loader.Action();
    EXPECT_EQ(loadedCarts(*rack), 3);
    EXPECT_TRUE(loader.finished());
    EXPECT_FALSE(loader.isActive());
    ASSERT_NE(rack->playerPoll, nullptr);
    EXPECT_TRUE(rack->playerPoll->isActive());
    EXPECT_EQ(rack->cart(40)->m->Volume(), 100.0);
    EXPECT_TRUE(rack->cart(40)->m->hasAudio());
}

// A file slow to prepare (a stalled share) holds its cart and those after it
// back to a later tick; the tick itself does not wait for it.
TEST_F(RackLoaderTest, ATickLeavesACartStillBeingPreparedToALaterTick)
{
    RackWindow* rack = rackWithFiles(5);
    QThreadPool& workers = AudioEngine::instance().preparers();
    QSemaphore gate;
    const int held = workers.maxThreadCount();
    for (int n = 0; n < held; ++n)
        workers.start([&gate] { gate.acquire(); });
    rack->rackLoader->Action();
    EXPECT_EQ(loadedCarts(*rack), 0);
    EXPECT_FALSE(rack->rackLoader->finished());
    gate.release(held);
    finishLoading(*rack);
    EXPECT_EQ(loadedCarts(*rack), 3);
    EXPECT_EQ(AudioEngine::instance().unpreparedOpens(), 0u) << "a cart opened its file itself";
}

// A rack shown before its carts have their players paints each cart once,
// with its length, when the loader is done; one slow to load shows its carts
// all the same once the hold is over.
TEST_F(RackLoaderTest, ALoadingRackPaintsEachCartOnceWithItsLength)
{
    RackWindow* rack = rackWithFiles(0);
    PaintCounter paints(*rack->cart(40));
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.count, 0) << "painted before it had its player";
    finishLoading(*rack);
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.count, 1);
    EXPECT_EQ(rack->cart(40)->remaining, 2);

    RackWindow* slow = rackWithFiles(1);
    PaintCounter slowPaints(*slow->cart(40));
    slow->RevealGrid();
    QCoreApplication::processEvents();
    EXPECT_EQ(slowPaints.count, 1) << "the hold's end shows the carts still loading";
}

// While the racks of the last run open, a loaded rack's carts wait for the
// racks opened after it; one those leave wholly covered paints its carts when
// it is next seen, once.
TEST_F(RackLoaderTest, ARackCoveredByTheRacksOpenedAfterItPaintsItsCartsWhenSeen)
{
    RackWindow* rack = rackWithFiles(0);
    PaintCounter paints(*rack->cart(40));
    rack->HoldGridWhileRacksOpen();
    finishLoading(*rack);
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.count, 0) << "painted while the racks after it were opening";
    rack->Event_Covered(true);
    rack->EndRacksOpeningHold();
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.count, 0) << "painted while covered";
    rack->Event_Covered(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.count, 1);

    RackWindow* inSight = rackWithFiles(1);
    PaintCounter inSightPaints(*inSight->cart(40));
    inSight->HoldGridWhileRacksOpen();
    finishLoading(*inSight);
    inSight->EndRacksOpeningHold();
    QCoreApplication::processEvents();
    EXPECT_EQ(inSightPaints.count, 1) << "a rack left in sight shows its carts when the racks are open";
    inSight->Event_Covered(true);
    inSight->cart(40)->update();
    QCoreApplication::processEvents();
    EXPECT_EQ(inSightPaints.count, 2) << "carts once shown paint as before, covered or not";
}

// A file that cannot be opened leaves its cart without audio; the rack loads on.
TEST_F(RackLoaderTest, AFileThatCannotBeOpenedLeavesItsCartWithoutAudio)
{
    RackWindow* rack = openLoadedRack(4);
    const QString broken = home() + QStringLiteral("/broken.wav");
    QFile text(broken);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a sound");
    text.close();
    rack->cart(3)->file = broken;
    rack->cart(5)->file = sound(QStringLiteral("fine.wav"), 1.0);
    rack->FileSaveRack();
    application->setQuitting(true);
    rack->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    application->setQuitting(false);
    rack = openLoadedRack(4);
    ASSERT_TRUE(rack->rackLoader->finished());
    EXPECT_FALSE(rack->cart(3)->m && rack->cart(3)->m->hasAudio());
    ASSERT_NE(rack->cart(5)->m, nullptr);
    EXPECT_TRUE(rack->cart(5)->m->hasAudio());
}

TEST_F(RackLoaderTest, AFinishedLoaderRunAgainOpensNothingAndStopsItsTimer)
{
    RackWindow* rack = rackWithFiles(1);
    finishLoading(*rack);
    const SoundPlayer* player = rack->cart(0)->m.get();
    const RackPlayerPoll* loop = rack->playerPoll;
    rack->rackLoader->Run();
    rack->rackLoader->Action();
    EXPECT_EQ(rack->cart(0)->m.get(), player);
    EXPECT_EQ(rack->playerPoll, loop) << "the polling loop is started once";
    EXPECT_FALSE(rack->rackLoader->isActive());
}

TEST_F(RackLoaderTest, ARackOfThreeCartsFinishesInOneTick)
{
    RackWindow* rack = openRack(2);
    rack->numCarts = 3;
    rack->rackLoader->Action();
    EXPECT_TRUE(rack->rackLoader->finished());
    EXPECT_NE(rack->playerPoll, nullptr);
}

TEST_F(RackLoaderTest, ARackOfNoCartsStillStartsItsPollingLoop)
{
    RackWindow* rack = openRack(2);
    rack->numCarts = 0;
    rack->rackLoader->Action();
    EXPECT_TRUE(rack->rackLoader->finished());
    EXPECT_NE(rack->playerPoll, nullptr);
}

// Hidden carts still answer the remote, MIDI and hot keys, so loading goes on
// out of sight.
TEST_F(RackLoaderTest, ARackClosedWhileLoadingGoesOnLoadingWhileHidden)
{
    // Closed before its first tick: the carts are prepared on other threads,
    // so after one tick the loader may already be done.
    RackWindow* rack = rackWithFiles(3);
    ASSERT_FALSE(rack->rackLoader->finished());
    rack->close();
    EXPECT_FALSE(rack->isVisible());
    EXPECT_TRUE(rack->rackLoader->isActive());
    finishLoading(*rack);
    EXPECT_EQ(loadedCarts(*rack), 3);
    EXPECT_NE(rack->playerPoll, nullptr);
    EXPECT_FALSE(rack->isVisible());
    application->DisplayRack(3, -1);
    EXPECT_EQ(application->racks()[3], rack) << "the same window";
    EXPECT_FALSE(rack->rackLoader->isActive()) << "nothing left to load";
}

TEST_F(RackLoaderTest, ALoaderWithoutItsRackTellsOnceAndStops)
{
    RackLoader loader;
    loader.Run();
    loader.Action();
    loader.Action();
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Window not defined")});
    EXPECT_FALSE(loader.isActive());
}

} // namespace
