/*
 * Checks a worker that looks like a thread but runs as a repeating timer: Run starts it, a timeout
 * leads to Action, and Kill or Suspend turns it off. Ticks are made by hand, through Action or the
 * timeout signal, so no test needs an event loop or real waiting.
 */
#include "player/myfakethreadclass.h"

#include <gtest/gtest.h>

namespace {

// A worker as the pollers are written: its own period first, then its slice.
class PollingWorker : public MyFakeThreadClass {
public:
    void Action() override
    {
        // Set on every tick, so the 10 ms given by Run last only until the first one.
        setInterval(period);
        ++ticks;
        if (stopAfterTick)
            Kill();
    }
    int period = 50;
    int ticks = 0;
    bool stopAfterTick = false;
};

TEST(MyFakeThreadClass, RunStartsRepeatingEveryTenMilliseconds)
{
    PollingWorker worker;
    EXPECT_FALSE(worker.isActive());
    worker.Run();
    EXPECT_TRUE(worker.isActive());
    EXPECT_FALSE(worker.isSingleShot());
    EXPECT_EQ(worker.interval(), 10);
}

TEST(MyFakeThreadClass, TheWorkersOwnPeriodHoldsFromItsFirstTick)
{
    PollingWorker worker;
    worker.Run();
    worker.Action();
    EXPECT_TRUE(worker.isActive());
    EXPECT_EQ(worker.interval(), 50);
}

TEST(MyFakeThreadClass, StoppingTurnsTheTimerOffAndRunRestartsAtTenMilliseconds)
{
    struct Case {
        const char* name;
        void (*stop)(PollingWorker&);
    };
    const Case cases[] = {
        {"Kill", [](PollingWorker& w) { w.Kill(); }},
        {"Suspend", [](PollingWorker& w) { w.Suspend(); }},
        {"Kill inside the tick", [](PollingWorker& w) { w.stopAfterTick = true; w.Action(); }},
    };
    for (const Case& c : cases) {
        PollingWorker worker;
        worker.Run();
        // This tick moves the interval to 50, so the 10 found after the second Run must come from
        // Run itself.
        worker.Action();
        c.stop(worker);
        EXPECT_FALSE(worker.isActive()) << c.name;
        worker.Run();
        EXPECT_TRUE(worker.isActive()) << c.name;
        EXPECT_EQ(worker.interval(), 10) << c.name;
    }
}

TEST(MyFakeThreadClass, KillInsideATickLetsTheTickFinish)
{
    PollingWorker worker;
    worker.stopAfterTick = true;
    worker.Run();
    worker.Action();
    EXPECT_EQ(worker.ticks, 1);
    EXPECT_FALSE(worker.isActive());
    worker.Kill();
    EXPECT_FALSE(worker.isActive());
}

TEST(MyFakeThreadClass, TheTimerDeliversTicksToTheAction)
{
    PollingWorker worker;
    worker.stopAfterTick = true;
    worker.Run();
    // QTimer keeps its timeout signal private, so it is raised by name; the direct connection has
    // Action run before the call returns.
    QMetaObject::invokeMethod(&worker, "timeout", Qt::DirectConnection);
    EXPECT_EQ(worker.ticks, 1);
}

} // namespace
