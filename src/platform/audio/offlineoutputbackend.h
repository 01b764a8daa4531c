#pragma once

#include "platform/audio/audiooutputbackend.h"

// Output that plays nowhere and renders only when asked, frame-exact; for
// tests and benchmarks. Offers two devices so that routing can be seen.
class OfflineOutputBackend : public AudioOutputBackend {
public:
    explicit OfflineOutputBackend(int sampleRate) : sampleRate_(sampleRate) {}

    int sampleRate() const override { return sampleRate_; }
    bool rendersOnRequest() const override { return true; }
    QList<AudioDevice> devices() const override;
    void attach(const QString&, AudioRenderer*) override {}
    void detach(AudioRenderer*) override {}

private:
    int sampleRate_;
};
