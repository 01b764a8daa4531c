/*
 * Runs a real SilentClock against a renderer that counts its calls and reports how long it has
 * been silent. The test waits for enough silent renders, checks that the calls then stop, lets the
 * renderer play and wakes the output to see them resume. The counters are atomic because the
 * clock's thread writes them while the test's thread reads.
 */
#include "platform/audio/silentclock.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

constexpr int Rate = 48000;
constexpr int Period = 48; // a millisecond
constexpr qint64 RestAfter = 4 * Period;

class CountingRenderer : public AudioRenderer {
public:
    void render(float*, int frames) override
    {
        renders.fetch_add(1);
        silent.store(playing.load() ? 0 : silent.load() + frames);
    }
    qint64 silentFrames() const override { return silent.load(); }

    std::atomic<int> renders{0};
    std::atomic<qint64> silent{0};
    std::atomic<bool> playing{false};
};

// The clock is a real-time thread of its own: the test waits for what it does.
bool rendersReach(const CountingRenderer& renderer, int count)
{
    for (int waited = 0; renderer.renders.load() < count && waited < 5000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return renderer.renders.load() >= count;
}

int rendersOver(const CountingRenderer& renderer, std::chrono::milliseconds span)
{
    const int before = renderer.renders.load();
    std::this_thread::sleep_for(span);
    return renderer.renders.load() - before;
}

TEST(SilentClockTest, AnOutputSilentLongEnoughRestsUntilWoken)
{
    CountingRenderer renderer;
    SilentClock::Output output;
    output.renderer = &renderer;
    SilentClock clock(Rate, Period, RestAfter);
    ASSERT_TRUE(clock.add(&output));
    // At 48 frames a period, the limit of 192 silent frames is reached after four renders.
    ASSERT_TRUE(rendersReach(renderer, int(RestAfter / Period)));
    EXPECT_EQ(rendersOver(renderer, std::chrono::milliseconds(100)), 0) << "a resting output is not rendered";

    // Playing is set before the wake: otherwise the next render would add to a silent count
    // already at the limit, and the output could rest again.
    renderer.playing.store(true);
    const int rested = renderer.renders.load();
    clock.wake(&output);
    EXPECT_TRUE(rendersReach(renderer, rested + 20)) << "an output that plays goes on";
    clock.remove(&output);
}

} // namespace
