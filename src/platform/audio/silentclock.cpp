#include "platform/audio/silentclock.h"

#include <chrono>

namespace {
// Further behind than this, the clock starts afresh instead of catching up.
constexpr std::chrono::milliseconds MaxLag {100};
}

SilentClock::SilentClock(int sampleRate, int periodFrames)
    : sampleRate_(sampleRate), periodFrames_(periodFrames), scratch_(2 * size_t(periodFrames)),
      thread_([this] { run(); })
{
}

SilentClock::~SilentClock()
{
    running_.store(false);
    thread_.join();
}

bool SilentClock::add(Output* output)
{
    for (auto& slot : outputs_) {
        Output* empty = nullptr;
        if (slot.compare_exchange_strong(empty, output))
            return true;
    }
    return false;
}

void SilentClock::remove(Output* output)
{
    for (auto& slot : outputs_) {
        Output* expected = output;
        slot.compare_exchange_strong(expected, nullptr);
    }
    // Waits out a tick that may still be rendering it.
    const quint64 seen = ticks_.load();
    while (running_.load() && ticks_.load() < seen + 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void SilentClock::run()
{
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::nanoseconds(qint64(1e9) * periodFrames_ / sampleRate_);
    auto next = Clock::now();
    while (running_.load()) {
        for (auto& slot : outputs_) {
            Output* output = slot.load(std::memory_order_acquire);
            if (output && !output->live.load(std::memory_order_acquire))
                output->renderer->render(scratch_.data(), periodFrames_);
        }
        ticks_.fetch_add(1);
        next += period;
        const auto now = Clock::now();
        if (now - next > MaxLag)
            next = now;
        std::this_thread::sleep_until(next);
    }
}
