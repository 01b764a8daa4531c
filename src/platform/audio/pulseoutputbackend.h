#pragma once

#include "platform/audio/audiooutputbackend.h"
#include "platform/audio/silentclock.h"

#include <memory>
#include <vector>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;
struct pa_time_event;
struct pa_mainloop_api;
struct pa_sink_info;
struct timeval;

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

    void connect();
    void dropContext();
    void openStream(Output& output);
    void closeStream(Output& output);
    void scheduleReconnect();
    void onContextState();
    static void contextState(pa_context* context, void* backend);
    static void streamState(pa_stream* stream, void* output);
    static void streamWrite(pa_stream* stream, size_t bytes, void* output);
    static void reconnectDue(pa_mainloop_api* api, pa_time_event* event, const struct timeval* when, void* backend);

    SilentClock clock_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_time_event* reconnect_ = nullptr;
    std::vector<std::unique_ptr<Output>> outputs_; // changed under the main loop's lock
};
