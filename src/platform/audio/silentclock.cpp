/*
 * Runs a thread that renders registered outputs at the pace of real time into a scratch buffer
 * nobody reads. Other threads put outputs in atomic slots and change their flags, then bump
 * changes_, on which the clock thread waits while no output needs it. Each tick renders the
 * outputs that are neither live nor at rest, then sleeps until the next period is due.
 */
#include "platform/audio/silentclock.h"

#include "platform/audio/realtimepriority.h"

#include <algorithm>
#include <chrono>

namespace {
// Further behind than this, the clock starts afresh instead of catching up.
constexpr std::chrono::milliseconds MaxLag{100};
} // namespace

// thread_ is declared last, so the other members are ready when run() starts.
SilentClock::SilentClock(int sampleRate, int periodFrames, qint64 restAfterFrames)
    : sampleRate_(sampleRate), periodFrames_(periodFrames), restAfterFrames_(restAfterFrames),
      scratch_(2 * size_t(periodFrames)), thread_([this] { run(); })
{}

SilentClock::~SilentClock()
{
    running_.store(false);
    changed();
    thread_.join();
}

void SilentClock::changed()
{
    changes_.fetch_add(1, std::memory_order_release);
    changes_.notify_all();
}

void SilentClock::setLive(Output* output, bool live)
{
    output->live.store(live, std::memory_order_release);
    changed();
}

void SilentClock::wake(Output* output)
{
    output->wakes.fetch_add(1, std::memory_order_acq_rel);
    changed();
}

// Wakes are counted, not flagged: with wakes and restingAt both 3 the output rests, and the next
// wake() makes 4, so it is rendered again. A new output has 0 against ~0u and starts out needed.
bool SilentClock::needed(const Output& output)
{
    return !output.live.load(std::memory_order_acquire) && output.wakes.load(std::memory_order_acquire) != output.restingAt;
}

bool SilentClock::anyNeeded() const
{
    return std::any_of(outputs_.begin(), outputs_.end(), [](const auto& slot) {
        const Output* output = slot.load(std::memory_order_acquire);
        return output && needed(*output);
    });
}

bool SilentClock::add(Output* output)
{
    for (auto& slot : outputs_) {
        Output* empty = nullptr;
        if (slot.compare_exchange_strong(empty, output)) {
            changed();
            return true;
        }
    }
    return false;
}

void SilentClock::remove(Output* output)
{
    for (auto& slot : outputs_) {
        Output* expected = output;
        slot.compare_exchange_strong(expected, nullptr);
    }
    changed();
    // Waits out a tick that may still be rendering it; a later one no longer sees it.
    while (inTick_.load())
        std::this_thread::yield();
}

void SilentClock::renderNeeded()
{
    // Raised before the slots are read, in sequentially consistent order: either remove() sees the
    // flag and waits, or this loop finds the slot already empty.
    inTick_.store(true);
    for (auto& slot : outputs_) {
        Output* output = slot.load();
        if (!output || !needed(*output))
            continue;
        // Read before the render: a wake after it (a start committed too
        // late for this period) keeps the output going.
        const quint32 wakes = output->wakes.load(std::memory_order_acquire);
        output->renderer->render(scratch_.data(), periodFrames_);
        if (output->renderer->silentFrames() >= restAfterFrames_)
            output->restingAt = wakes;
    }
    inTick_.store(false);
}

void SilentClock::run()
{
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::nanoseconds(qint64(1e9) * periodFrames_ / sampleRate_);
    RealtimePriority::raiseCurrentThread();
    auto next = Clock::now();
    while (running_.load()) {
        // Taken before the outputs are looked at, so that a change to one of them after the look
        // makes the wait return at once.
        const quint32 seen = changes_.load(std::memory_order_acquire);
        if (!anyNeeded()) {
            changes_.wait(seen, std::memory_order_acquire);
            // Time spent waiting is not owed: the schedule starts again from now.
            next = Clock::now();
            continue;
        }
        renderNeeded();
        next += period;
        const auto now = Clock::now();
        if (now - next > MaxLag)
            next = now;
        std::this_thread::sleep_until(next);
    }
}
