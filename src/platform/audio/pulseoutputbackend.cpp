#include "platform/audio/pulseoutputbackend.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

constexpr int ClockPeriodFrames = 256;
constexpr pa_usec_t RepairInterval = 1000 * 1000;
constexpr auto DeviceQueryTimeout = std::chrono::milliseconds(2000);
constexpr size_t FrameBytes = 2 * sizeof(float);

// The answer to one sink listing; shared with the callback, which may come late.
struct SinkQuery {
    std::mutex lock;
    std::condition_variable answered;
    bool done = false;
    QList<AudioDevice> devices;
};

void sinkListed(pa_context*, const pa_sink_info* info, int last, void* userdata)
{
    auto* holder = static_cast<std::shared_ptr<SinkQuery>*>(userdata);
    SinkQuery& query = **holder;
    if (!last && info) {
        std::lock_guard guard(query.lock);
        query.devices.append({QString::fromUtf8(info->description), QString::fromUtf8(info->name)});
        return;
    }
    {
        std::lock_guard guard(query.lock);
        query.done = true;
    }
    query.answered.notify_all();
    delete holder;
}

struct timeval repairTime()
{
    struct timeval when {};
    pa_gettimeofday(&when);
    pa_timeval_add(&when, RepairInterval);
    return when;
}

} // namespace

PulseOutputBackend::PulseOutputBackend()
    : clock_(SampleRate, ClockPeriodFrames), loop_(pa_threaded_mainloop_new())
{
    if (!loop_)
        return;
    pa_threaded_mainloop_set_name(loop_, "velmora-audio");
    pa_threaded_mainloop_lock(loop_);
    connect();
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
    const struct timeval when = repairTime();
    reconnect_ = api->time_new(api, &when, &PulseOutputBackend::reconnectDue, this);
    pa_threaded_mainloop_unlock(loop_);
    pa_threaded_mainloop_start(loop_);
}

PulseOutputBackend::~PulseOutputBackend()
{
    if (!loop_)
        return;
    pa_threaded_mainloop_lock(loop_);
    for (auto& output : outputs_)
        closeStream(*output);
    if (reconnect_)
        pa_threaded_mainloop_get_api(loop_)->time_free(reconnect_);
    if (context_)
        dropContext();
    pa_threaded_mainloop_unlock(loop_);
    pa_threaded_mainloop_stop(loop_);
    for (auto& output : outputs_)
        clock_.remove(output.get());
    pa_threaded_mainloop_free(loop_);
}

void PulseOutputBackend::connect()
{
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
    pa_context* context = pa_context_new(api, "Velmora");
    if (!context)
        return;
    context_ = context;
    pa_context_set_state_callback(context, &PulseOutputBackend::contextState, this);
    // A failure may already have been reported, and the context let go, from within connect.
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 && context_ == context)
        dropContext();
}

void PulseOutputBackend::contextState(pa_context* context, void* backend)
{
    auto* self = static_cast<PulseOutputBackend*>(backend);
    if (context == self->context_)
        self->onContextState();
}

void PulseOutputBackend::dropContext()
{
    for (auto& output : outputs_)
        closeStream(*output);
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
}

void PulseOutputBackend::onContextState()
{
    const pa_context_state_t state = pa_context_get_state(context_);
    if (state == PA_CONTEXT_READY) {
        for (auto& output : outputs_)
            openStream(*output);
        return;
    }
    if (state != PA_CONTEXT_FAILED && state != PA_CONTEXT_TERMINATED)
        return;
    // The server went away: the silent clock takes over until the repair timer reconnects.
    dropContext();
}

void PulseOutputBackend::reconnectDue(pa_mainloop_api* api, pa_time_event* event, const struct timeval*,
                                      void* userdata)
{
    auto* backend = static_cast<PulseOutputBackend*>(userdata);
    if (!backend->context_)
        backend->connect();
    else if (pa_context_get_state(backend->context_) == PA_CONTEXT_READY)
        for (auto& output : backend->outputs_)
            if (!output->stream)
                backend->openStream(*output);
    const struct timeval when = repairTime();
    api->time_restart(event, &when);
}

void PulseOutputBackend::openStream(Output& output)
{
    if (output.stream || !context_ || pa_context_get_state(context_) != PA_CONTEXT_READY)
        return;
    const pa_sample_spec spec {PA_SAMPLE_FLOAT32NE, SampleRate, 2};
    output.stream = pa_stream_new(context_, "Velmora playback", &spec, nullptr);
    if (!output.stream)
        return;
    pa_stream_set_state_callback(output.stream, &PulseOutputBackend::streamState, &output);
    pa_stream_set_write_callback(output.stream, &PulseOutputBackend::streamWrite, &output);
    pa_buffer_attr attr {};
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(pa_usec_to_bytes(20 * 1000, &spec));
    attr.prebuf = uint32_t(-1);
    attr.minreq = uint32_t(pa_usec_to_bytes(5 * 1000, &spec));
    attr.fragsize = uint32_t(-1);
    const QByteArray device = output.uid.toUtf8();
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY);
    if (pa_stream_connect_playback(output.stream, output.uid.isEmpty() ? nullptr : device.constData(), &attr,
                                   flags, nullptr, nullptr) < 0)
        closeStream(output);
}

void PulseOutputBackend::closeStream(Output& output)
{
    output.live.store(false, std::memory_order_release);
    if (!output.stream)
        return;
    pa_stream_set_state_callback(output.stream, nullptr, nullptr);
    pa_stream_set_write_callback(output.stream, nullptr, nullptr);
    if (pa_stream_get_state(output.stream) == PA_STREAM_READY || pa_stream_get_state(output.stream) == PA_STREAM_CREATING)
        pa_stream_disconnect(output.stream);
    pa_stream_unref(output.stream);
    output.stream = nullptr;
}

void PulseOutputBackend::streamState(pa_stream* stream, void* userdata)
{
    auto& output = *static_cast<Output*>(userdata);
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY: output.live.store(true, std::memory_order_release); break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED: output.backend->closeStream(output); break;
    default: break;
    }
}

void PulseOutputBackend::streamWrite(pa_stream* stream, size_t bytes, void* userdata)
{
    auto& output = *static_cast<Output*>(userdata);
    while (bytes >= FrameBytes) {
        void* data = nullptr;
        size_t size = bytes;
        if (pa_stream_begin_write(stream, &data, &size) < 0 || !data)
            return;
        const int frames = int(std::min(size, bytes) / FrameBytes);
        if (frames == 0) {
            pa_stream_cancel_write(stream);
            return;
        }
        output.renderer->render(static_cast<float*>(data), frames);
        pa_stream_write(stream, data, size_t(frames) * FrameBytes, nullptr, 0, PA_SEEK_RELATIVE);
        bytes -= size_t(frames) * FrameBytes;
    }
}

QList<AudioDevice> PulseOutputBackend::devices() const
{
    if (!loop_)
        return {};
    auto query = std::make_shared<SinkQuery>();
    pa_threaded_mainloop_lock(loop_);
    pa_operation* operation = nullptr;
    if (context_ && pa_context_get_state(context_) == PA_CONTEXT_READY) {
        auto* holder = new std::shared_ptr<SinkQuery>(query);
        operation = pa_context_get_sink_info_list(context_, sinkListed, holder);
        if (!operation)
            delete holder;
    }
    pa_threaded_mainloop_unlock(loop_);
    if (!operation)
        return {};
    std::unique_lock guard(query->lock);
    const bool answered = query->answered.wait_for(guard, DeviceQueryTimeout, [&] { return query->done; });
    guard.unlock();
    pa_threaded_mainloop_lock(loop_);
    pa_operation_unref(operation);
    pa_threaded_mainloop_unlock(loop_);
    if (!answered)
        return {};
    std::lock_guard done(query->lock);
    return query->devices;
}

void PulseOutputBackend::attach(const QString& deviceUid, AudioRenderer* renderer)
{
    auto output = std::make_unique<Output>();
    output->uid = deviceUid;
    output->renderer = renderer;
    output->backend = this;
    clock_.add(output.get());
    if (!loop_) {
        outputs_.push_back(std::move(output));
        return;
    }
    pa_threaded_mainloop_lock(loop_);
    openStream(*output);
    outputs_.push_back(std::move(output));
    pa_threaded_mainloop_unlock(loop_);
}

void PulseOutputBackend::detach(AudioRenderer* renderer)
{
    const auto it = std::find_if(outputs_.begin(), outputs_.end(),
                                 [&](const auto& output) { return output->renderer == renderer; });
    if (it == outputs_.end())
        return;
    clock_.remove(it->get());
    if (loop_) {
        pa_threaded_mainloop_lock(loop_);
        closeStream(**it);
        outputs_.erase(it);
        pa_threaded_mainloop_unlock(loop_);
    } else {
        outputs_.erase(it);
    }
}
