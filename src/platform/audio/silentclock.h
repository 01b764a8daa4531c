#pragma once

#include "platform/audio/audiooutputbackend.h"

#include <array>
#include <atomic>
#include <thread>
#include <vector>

// Renders, in real time and into nowhere, every output that has no live
// stream on the sound server, so that positions and ends of files go on. An
// output silent for `restAfterFrames` rests, unrendered, until woken: idle
// outputs cost no wake-ups.
class SilentClock {
public:
    struct Output {
        AudioRenderer* renderer = nullptr;
        std::atomic<bool> live{false}; // a server stream renders it instead
        std::atomic<quint32> wakes{0};
        quint32 restingAt = ~0u; // clock thread: the wakes seen when it came to rest
    };

    SilentClock(int sampleRate, int periodFrames, qint64 restAfterFrames);
    ~SilentClock();

    bool add(Output* output);
    // After it returns the clock no longer touches the output.
    void remove(Output* output);
    // A live output is rendered by its stream; the clock sleeps while every output is live.
    void setLive(Output* output, bool live);
    // The output has something to start: a resting output is rendered again.
    void wake(Output* output);

private:
    void run();
    bool anyNeeded() const;
    static bool needed(const Output& output);
    void renderNeeded();
    void changed();

    static constexpr int MaxOutputs = 32;
    const int sampleRate_;
    const int periodFrames_;
    const qint64 restAfterFrames_;
    std::array<std::atomic<Output*>, MaxOutputs> outputs_{};
    std::atomic<bool> inTick_{false};
    std::atomic<bool> running_{true};
    std::atomic<quint32> changes_{0};
    std::vector<float> scratch_;
    std::thread thread_;
};
