/*
 * Drives a PeriodicTask through start, tick and stop with a worker that counts its ticks. Run
 * starts the timer at 10 ms, and the worker's first tick replaces that with its own period, so a
 * restart begins at 10 again. The tests call Action themselves or raise the timeout by hand, so
 * none of them waits for real time to pass.
 */
#include "player/periodictask.h"

#include <gtest/gtest.h>

namespace {

// A worker as the pollers are written: its own period first, then its slice.
class PollingWorker : public PeriodicTask {
public:
    void Action() override
    {
        setInterval(period);
        // Counted before the stop check, so a tick that kills its own timer still counts.
        ++ticks;
        if (stopAfterTick)
            Kill();
    }
    int period = 50;
    int ticks = 0;
    bool stopAfterTick = false;
};

TEST(PeriodicTask, RunStartsRepeatingEveryTenMilliseconds)
{
    PollingWorker worker;
    EXPECT_FALSE(worker.isActive());
    worker.Run();
    EXPECT_TRUE(worker.isActive());
    EXPECT_FALSE(worker.isSingleShot());
    EXPECT_EQ(worker.interval(), 10);
}

TEST(PeriodicTask, TheWorkersOwnPeriodHoldsFromItsFirstTick)
{
    PollingWorker worker;
    worker.Run();
    worker.Action();
    EXPECT_TRUE(worker.isActive());
    EXPECT_EQ(worker.interval(), 50);
}

TEST(PeriodicTask, StoppingTurnsTheTimerOffAndRunRestartsAtTenMilliseconds)
{
    struct Case {
        const char* name;
        void (*stop)(PollingWorker&);
    };
    const Case cases[] = {
        {"Kill", [](PollingWorker& w) { w.Kill(); }},
        {"Suspend", [](PollingWorker& w) { w.Suspend(); }},
        {"Kill inside the tick",
         [](PollingWorker& w) {
             // This second tick sets 50 again before it kills the timer, so the 10 read after the
             // restart can only come from Run.
             w.stopAfterTick = true;
             w.Action();
         }},
    };
    for (const Case& c : cases) {
        PollingWorker worker;
        worker.Run();
        worker.Action();
        c.stop(worker);
        EXPECT_FALSE(worker.isActive()) << c.name;
        worker.Run();
        EXPECT_TRUE(worker.isActive()) << c.name;
        EXPECT_EQ(worker.interval(), 10) << c.name;
    }
}

TEST(PeriodicTask, KillInsideATickLetsTheTickFinish)
{
    PollingWorker worker;
    worker.stopAfterTick = true;
    worker.Run();
    worker.Action();
    EXPECT_EQ(worker.ticks, 1);
    EXPECT_FALSE(worker.isActive());
    // Stopping a task that has already stopped itself must change nothing.
    worker.Kill();
    EXPECT_FALSE(worker.isActive());
}

TEST(PeriodicTask, TheTimerDeliversTicksToTheAction)
{
    PollingWorker worker;
    worker.stopAfterTick = true;
    worker.Run();
    // Raises the signal by name and runs its slots before returning, which tests the connection to
    // Action without an event loop.
    QMetaObject::invokeMethod(&worker, "timeout", Qt::DirectConnection);
    EXPECT_EQ(worker.ticks, 1);
}

} // namespace
