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
    // A live output is rendered by its stream; the clock sleeps while every output is live.
    void setLive(Output* output, bool live);

private:
    void run();
    bool anyNeeded() const;
    void changed();

    static constexpr int MaxOutputs = 32;
    const int sampleRate_;
    const int periodFrames_;
    std::array<std::atomic<Output*>, MaxOutputs> outputs_ {};
    std::atomic<bool> inTick_ {false};
    std::atomic<bool> running_ {true};
    std::atomic<quint32> changes_ {0};
    std::vector<float> scratch_;
    std::thread thread_;
};
