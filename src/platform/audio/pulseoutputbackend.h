#pragma once

#include "platform/audio/audiooutputbackend.h"
#include "platform/audio/silentclock.h"
#include "platform/pulse/pulseconnection.h"

#include <memory>
#include <vector>

struct pa_stream;

// Output through the sound server (PulseAudio, or PipeWire's pulse server),
// one stream per device, about 20 ms of latency. While no server answers,
// the silent clock renders instead; the backend reconnects when it returns.
class PulseOutputBackend : public AudioOutputBackend {
public:
    PulseOutputBackend();
    ~PulseOutputBackend() override;

    int sampleRate() const override { return SampleRate; }
    bool rendersOnRequest() const override { return false; }
    QList<AudioDevice> devices() const override;
    void attach(const QString& deviceUid, AudioRenderer* renderer) override;
    void detach(AudioRenderer* renderer) override;

    static constexpr int SampleRate = 48000;

private:
    struct Output : SilentClock::Output {
        QString uid;
        pa_stream* stream = nullptr;
        PulseOutputBackend* backend = nullptr;
    };

    void openStreams();
    void closeStreams();
    void openStream(Output& output);
    void closeStream(Output& output);
    static void streamState(pa_stream* stream, void* output);
    static void streamWrite(pa_stream* stream, size_t bytes, void* output);

    SilentClock clock_;
    PulseConnection connection_;
    std::vector<std::unique_ptr<Output>> outputs_; // changed under the main loop's lock
};
