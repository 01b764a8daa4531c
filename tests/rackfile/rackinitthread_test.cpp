/*
 * Steps a rack's loader by hand, calling Action once per tick instead of waiting for its timer,
 * and counts the carts that have a player. A helper writes a rack with three sound files, destroys
 * its window and opens it anew, which leaves a loader that has not run yet. The tests follow the
 * loader through its batches of five carts to the start of the polling loop, through a close and a
 * reopening, and through racks with few or no carts.
 */
#include "player/mymovieclass.h"
#include "rack/qtidlethread.h"
#include "support/rackfixture.h"

namespace {

class RackInitThreadTest : public RackTest {
protected:
    // A rack whose carts 0, 40 and 74 have sound files, opened with its
    // loader still to run.
    RackWindow* rackWithFiles(int index)
    {
        RackWindow* rack = openLoadedRack(index);
        for (int n : {0, 40, 74})
            rack->cart[n]->file = sound(QStringLiteral("c%1.wav").arg(n), 2.0);
        rack->cart[40]->volume = 100;
        rack->FileSaveRack();
        // While quitting, a close destroys the window; otherwise it only hides it, and the old,
        // loaded rack would still be there to be shown again. The deletion is deferred, so its
        // posted event has to be sent before the rack is opened again.
        application->quitting = true;
        rack->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        application->quitting = false;
        return openRack(index);
    }

    static int loadedCarts(const RackWindow& rack)
    {
        int loaded = 0;
        for (int n = 0; n < 75; ++n)
            loaded += rack.cart[n]->m ? 1 : 0;
        return loaded;
    }
};

TEST_F(RackInitThreadTest, LoadsFiveCartsPerTickThenStartsThePollingLoop)
{
    RackWindow* rack = rackWithFiles(0);
    RackInitThread& loader = *rack->rackinit;
    EXPECT_TRUE(loader.isActive());
    EXPECT_EQ(loader.interval(), 10);
    EXPECT_EQ(loadedCarts(*rack), 0) << "nothing opens before the first tick";
    // Fourteen ticks of five cover carts 0 to 69, so cart 74 is still without its player. The
    // fifteenth takes carts 70 to 74 and ends the loading.
    for (int tick = 1; tick <= 14; ++tick) {
        loader.Action();
        EXPECT_EQ(loader.i, tick * 5);
        EXPECT_EQ(rack->qtThread, nullptr) << tick;
    }
    EXPECT_EQ(loadedCarts(*rack), 2) << "carts 0 and 40";
    loader.Action();
    EXPECT_EQ(loadedCarts(*rack), 3);
    EXPECT_TRUE(loader.finished());
    EXPECT_FALSE(loader.isActive());
    ASSERT_NE(rack->qtThread, nullptr);
    EXPECT_TRUE(rack->qtThread->isActive());
    EXPECT_EQ(rack->cart[40]->m->Volume(), 100.0);
    EXPECT_TRUE(rack->cart[40]->m->hasAudio());
}

TEST_F(RackInitThreadTest, AFinishedLoaderRunAgainOpensNothingAndStopsItsTimer)
{
    RackWindow* rack = rackWithFiles(1);
    finishLoading(*rack);
    const MyMovieClass* player = rack->cart[0]->m.get();
    const QTIdleThread* loop = rack->qtThread;
    rack->rackinit->Run();
    rack->rackinit->Action();
    EXPECT_EQ(rack->cart[0]->m.get(), player);
    EXPECT_EQ(rack->qtThread, loop) << "the polling loop is started once";
    EXPECT_FALSE(rack->rackinit->isActive());
}

TEST_F(RackInitThreadTest, ARackOfThreeCartsFinishesInOneTick)
{
    RackWindow* rack = openRack(2);
    // Fewer carts than one tick takes, so the batch has to end at numCarts and not at five.
    rack->numCarts = 3;
    rack->rackinit->Action();
    EXPECT_TRUE(rack->rackinit->finished());
    EXPECT_NE(rack->qtThread, nullptr);
}

TEST_F(RackInitThreadTest, ARackOfNoCartsStillStartsItsPollingLoop)
{
    RackWindow* rack = openRack(2);
    rack->numCarts = 0;
    rack->rackinit->Action();
    EXPECT_TRUE(rack->rackinit->finished());
    EXPECT_NE(rack->qtThread, nullptr);
}

TEST_F(RackInitThreadTest, ARackClosedWhileLoadingFinishesWhenShownAgain)
{
    RackWindow* rack = rackWithFiles(3);
    // One tick takes carts 0 to 4, so of the three files only that of cart 0 is open when the rack
    // is closed.
    rack->rackinit->Action();
    rack->close();
    EXPECT_FALSE(rack->isVisible());
    EXPECT_FALSE(rack->rackinit->isActive());
    EXPECT_EQ(loadedCarts(*rack), 1);
    application->DisplayRack(3, -1);
    EXPECT_EQ(application->racks[3], rack) << "the same window";
    EXPECT_TRUE(rack->isVisible());
    EXPECT_TRUE(rack->rackinit->isActive());
    EXPECT_EQ(rack->rackinit->i, 5) << "it goes on where it stopped";
    finishLoading(*rack);
    EXPECT_EQ(loadedCarts(*rack), 3);
    EXPECT_NE(rack->qtThread, nullptr);
}

TEST_F(RackInitThreadTest, ALoaderWithoutItsRackTellsOnceAndStops)
{
    RackInitThread loader;
    loader.Run();
    loader.Action();
    loader.Action();
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Window not defined")});
    EXPECT_FALSE(loader.isActive());
}

} // namespace
