#pragma once

#include <memory>

namespace soundtouch {
class SoundTouch;
}

// Changes the speed of stereo audio and keeps its pitch. Built and warmed on
// the GUI thread, so that the real-time thread never makes it allocate.
class TempoProcessor {
public:
    explicit TempoProcessor(int sampleRate);
    ~TempoProcessor();

    // The most frames the real-time thread hands to put() at once.
    static constexpr int MaxInputFrames = 512;

    void setTempo(double tempo);
    double tempo() const { return tempo_; }
    void put(const float* interleavedStereo, int frames);
    int receive(float* interleavedStereo, int maxFrames);
    int available() const;
    int unprocessed() const;
    void clear();

private:
    void warm(double tempo);

    std::unique_ptr<soundtouch::SoundTouch> touch_;
    double tempo_ = 1.0;
};
