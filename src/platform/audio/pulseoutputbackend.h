#pragma once

#include "platform/audio/audiooutputbackend.h"
#include "platform/audio/silentclock.h"
#include "platform/audio/writtenhistory.h"
#include "platform/pulse/pulseconnection.h"
#include "platform/pulse/pulsesinkfollower.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct pa_operation;
struct pa_stream;
struct pa_timing_info;

// Output through the sound server (PulseAudio, or PipeWire's pulse server),
// one stream per device with about 20 ms queued; a start takes its place in
// the queue from the frame the server plays next: after silence it replaces
// the silence queued, over sound it is mixed into what was written there. While no server
// answers, the silent clock renders instead; the backend reconnects when it
// returns. The server's sinks are followed as they come and go: an output
// for a sink the server does not list plays on the default sink until the
// sink is listed.
class PulseOutputBackend : public AudioOutputBackend {
public:
    PulseOutputBackend();
    ~PulseOutputBackend() override;

    int sampleRate() const override { return SampleRate; }
    bool rendersOnRequest() const override { return false; }
    QList<AudioDevice> devices() const override;
    bool devicesKnown() const override;
    void attach(const QString& deviceUid, AudioRenderer* renderer) override;
    void detach(AudioRenderer* renderer) override;
    void starting(AudioRenderer* renderer, const std::function<void()>& commit) override;
    void setServerListener(std::function<void(bool available)> listener) override;
    quint64 serverUnderflows() const override { return underflows_.load(std::memory_order_relaxed); }

    static constexpr int SampleRate = 48000;
    // The server asks for more once RequestMs of the buffer have played, so
    // BufferMs - RequestMs stay queued when the render thread is asked: fewer,
    // larger requests cost the program and the server less per second.
    static constexpr int BufferMs = 25;
    static constexpr int RequestMs = 10;
    // An output with nothing to play this long is corked, so that neither we
    // nor the server work for silence.
    static constexpr int CorkAfterMs = 3000;
    // What each output keeps of what it wrote, to write a queued span again.
    static constexpr int HistoryFrames = SampleRate / 4;

private:
    struct Output : SilentClock::Output {
        QString uid;
        pa_stream* stream = nullptr;
        PulseOutputBackend* backend = nullptr;
        bool corked = false; // main loop thread, or under its lock
        bool onDefault = false; // a named output that plays on the default sink meanwhile
        // Main loop thread, or under its lock:
        WrittenHistory history{HistoryFrames};
        pa_operation* timingAsked = nullptr;
        std::chrono::steady_clock::time_point timingCame{}; // when the server's read index last came
    };

    void openStreams();
    void sinksListed(const QList<AudioDevice>& sinks);
    void forgetSinks();
    bool lists(const QString& uid) const;
    void moveToOwnSink(Output& output);
    void closeStreams();
    void tellServer(bool available);
    static void cork(Output& output, bool on);
    static void streamUnderflow(pa_stream* stream, void* output);
    void openStream(Output& output);
    void closeStream(Output& output);
    static void streamState(pa_stream* stream, void* output);
    static void streamWrite(pa_stream* stream, size_t bytes, void* output);
    static void writeRendered(Output& output, size_t bytes, bool replaceQueued);
    static int writeStartsOver(Output& output);
    static qint64 nextPlayedFrame(const Output& output, const pa_timing_info& timing);
    static void askTiming(Output& output);
    static void timingCame(pa_stream* stream, int success, void* output);
    static bool isReady(const Output& output);
    // The most of ours the server holds: its target length, in frames.
    static qint64 queueFrames(const Output& output);

    std::function<void(bool)> serverListener_; // under the main loop's lock
    std::atomic<quint64> underflows_{0};
    SilentClock clock_;
    mutable std::mutex sinksLock_; // the sinks as last listed, read by any thread
    QList<AudioDevice> sinks_;
    bool sinksKnown_ = false;
    PulseSinkFollower follower_;
    PulseConnection connection_;
    std::vector<std::unique_ptr<Output>> outputs_; // changed under the main loop's lock
};
