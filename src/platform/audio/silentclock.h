#pragma once

#include "platform/audio/audiooutputbackend.h"

#include <array>
#include <atomic>
#include <thread>
#include <vector>

// Renders, in real time and into nowhere, every output that has no live
// stream on the sound server, so that positions and ends of files go on.
class SilentClock {
public:
    struct Output {
        AudioRenderer* renderer = nullptr;
        std::atomic<bool> live {false}; // a server stream renders it instead
    };

    SilentClock(int sampleRate, int periodFrames);
    ~SilentClock();

    bool add(Output* output);
    // After it returns the clock no longer touches the output.
    void remove(Output* output);

private:
    void run();

    static constexpr int MaxOutputs = 32;
    const int sampleRate_;
    const int periodFrames_;
    std::array<std::atomic<Output*>, MaxOutputs> outputs_ {};
    std::atomic<quint64> ticks_ {0};
    std::atomic<bool> running_ {true};
    std::vector<float> scratch_;
    std::thread thread_;
};
