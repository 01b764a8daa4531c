#include "platform/audio/pulseoutputbackend.h"

#include "platform/audio/realtimepriority.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <utility>

namespace {

constexpr int ClockPeriodFrames = 256;
constexpr size_t FrameBytes = 2 * sizeof(float);
// A read index older than this is not followed on: the start waits behind the queue instead.
constexpr auto TimingTrustedFor = std::chrono::milliseconds(100);
// The server reads at its sample rate, so a read index this old still places
// a start; asking on every write cost a round trip each 10 ms.
constexpr auto TimingAskedEvery = std::chrono::milliseconds(40);

} // namespace

PulseOutputBackend::PulseOutputBackend()
    : clock_(SampleRate, ClockPeriodFrames, qint64(SampleRate) * CorkAfterMs / 1000),
      follower_(connection_,
                // A failed listing keeps the sinks as they were, and named outputs still open.
                [this](const QList<AudioDevice>& sinks, bool listed) { sinksListed(listed ? sinks : devices()); }),
      connection_("velmora-audio", "Velmora")
{
    // A repair tick on a live connection reopens the streams that failed on their own.
    connection_.start({[this] {
                           follower_.follow();
                           openStreams();
                           tellServer(true);
                       },
                       [this] {
                           closeStreams();
                           forgetSinks();
                           tellServer(false);
                       },
                       [this] { openStreams(); }});
}

void PulseOutputBackend::setServerListener(std::function<void(bool available)> listener)
{
    if (!connection_.isRunning()) {
        serverListener_ = std::move(listener);
        return;
    }
    connection_.lock();
    serverListener_ = std::move(listener);
    const bool ready = connection_.isReady();
    connection_.unlock();
    // The first connection may have come before anyone listened.
    if (ready && serverListener_)
        serverListener_(true);
}

void PulseOutputBackend::tellServer(bool available)
{
    if (serverListener_)
        serverListener_(available);
}

PulseOutputBackend::~PulseOutputBackend()
{
    // Stopped here, as the handlers use the outputs, which go before the connection.
    connection_.stop();
    for (auto& output : outputs_)
        clock_.remove(output.get());
}

// When the server goes away the silent clock takes over until the connection is repaired.
void PulseOutputBackend::closeStreams()
{
    for (auto& output : outputs_)
        closeStream(*output);
}

void PulseOutputBackend::openStreams()
{
    for (auto& output : outputs_)
        openStream(*output);
}

bool PulseOutputBackend::lists(const QString& uid) const
{
    std::lock_guard guard(sinksLock_);
    return std::any_of(sinks_.begin(), sinks_.end(), [&](const AudioDevice& d) { return d.uid == uid; });
}

// On the loop's thread: outputs waiting for the list open, and each output
// whose sink came back moves there from the default sink.
void PulseOutputBackend::sinksListed(const QList<AudioDevice>& sinks)
{
    {
        std::lock_guard guard(sinksLock_);
        sinks_ = sinks;
        sinksKnown_ = true;
    }
    for (auto& output : outputs_) {
        if (output->uid.isEmpty())
            continue;
        if (!lists(output->uid))
            output->onDefault = true; // the server moves a stream whose sink went
        else if (output->onDefault)
            moveToOwnSink(*output);
        openStream(*output);
    }
}

void PulseOutputBackend::forgetSinks()
{
    follower_.forget();
    std::lock_guard guard(sinksLock_);
    sinks_.clear();
    sinksKnown_ = false;
}

void PulseOutputBackend::moveToOwnSink(Output& output)
{
    if (!isReady(output))
        return;
    output.onDefault = false;
    const QByteArray sink = output.uid.toUtf8();
    if (pa_operation* operation = pa_context_move_sink_input_by_name(connection_.context(), pa_stream_get_index(output.stream),
                                                                     sink.constData(), nullptr, nullptr))
        pa_operation_unref(operation);
}

void PulseOutputBackend::openStream(Output& output)
{
    if (output.stream || !connection_.isReady())
        return;
    // A named output waits for the list, so that it opens on its own sink when it can.
    bool known = false;
    {
        std::lock_guard guard(sinksLock_);
        known = sinksKnown_;
    }
    if (!output.uid.isEmpty() && !known)
        return;
    output.onDefault = !output.uid.isEmpty() && !lists(output.uid);
    const pa_sample_spec format{PA_SAMPLE_FLOAT32NE, SampleRate, 2};
    output.stream = pa_stream_new(connection_.context(), "Velmora playback", &format, nullptr);
    if (!output.stream)
        return;
    pa_stream_set_state_callback(output.stream, &PulseOutputBackend::streamState, &output);
    pa_stream_set_write_callback(output.stream, &PulseOutputBackend::streamWrite, &output);
    pa_stream_set_underflow_callback(output.stream, &PulseOutputBackend::streamUnderflow, &output);
    output.corked = false;
    pa_buffer_attr attr{};
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(pa_usec_to_bytes(BufferMs * 1000, &format));
    attr.prebuf = uint32_t(-1);
    attr.minreq = uint32_t(pa_usec_to_bytes(RequestMs * 1000, &format));
    attr.fragsize = uint32_t(-1);
    const QByteArray device = output.uid.toUtf8();
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY);
    const bool ownSink = !output.uid.isEmpty() && !output.onDefault;
    if (pa_stream_connect_playback(output.stream, ownSink ? device.constData() : nullptr, &attr, flags, nullptr, nullptr) < 0)
        closeStream(output);
}

void PulseOutputBackend::closeStream(Output& output)
{
    output.backend->clock_.setLive(&output, false);
    if (!output.stream)
        return;
    // Its answer would come to an output that may be gone.
    if (output.timingAsked) {
        pa_operation_cancel(output.timingAsked);
        pa_operation_unref(std::exchange(output.timingAsked, nullptr));
    }
    pa_stream_set_state_callback(output.stream, nullptr, nullptr);
    pa_stream_set_write_callback(output.stream, nullptr, nullptr);
    pa_stream_set_underflow_callback(output.stream, nullptr, nullptr);
    if (pa_stream_get_state(output.stream) == PA_STREAM_READY || pa_stream_get_state(output.stream) == PA_STREAM_CREATING)
        pa_stream_disconnect(output.stream);
    pa_stream_unref(output.stream);
    output.stream = nullptr;
}

void PulseOutputBackend::streamState(pa_stream* stream, void* userdata)
{
    auto& output = *static_cast<Output*>(userdata);
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        // The loop's thread renders every stream from now on.
        RealtimePriority::raiseCurrentThread();
        output.backend->clock_.setLive(&output, true);
        // The sink may have been listed while the stream was on its way.
        if (output.onDefault && output.backend->lists(output.uid))
            output.backend->moveToOwnSink(output);
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        output.backend->closeStream(output);
        break;
    default:
        break;
    }
}

void PulseOutputBackend::streamWrite(pa_stream*, size_t bytes, void* userdata)
{
    auto& output = *static_cast<Output*>(userdata);
    writeRendered(output, bytes, false);
    // While sound is queued, a start needs to know where the server reads.
    if (output.renderer->silentFrames() < queueFrames(output))
        askTiming(output);
    if (output.renderer->silentFrames() >= qint64(SampleRate) * CorkAfterMs / 1000)
        cork(output, true);
}

void PulseOutputBackend::askTiming(Output& output)
{
    if (output.timingAsked || std::chrono::steady_clock::now() - output.timingCame < TimingAskedEvery)
        return;
    output.timingAsked = pa_stream_update_timing_info(output.stream, &PulseOutputBackend::timingCame, &output);
}

void PulseOutputBackend::timingCame(pa_stream*, int success, void* userdata)
{
    auto& output = *static_cast<Output*>(userdata);
    pa_operation_unref(std::exchange(output.timingAsked, nullptr));
    if (success)
        output.timingCame = std::chrono::steady_clock::now();
}

// The server's read index as last told, moved on by the time since at the
// rate it reads; never past what was written.
qint64 PulseOutputBackend::nextPlayedFrame(const Output& output, const pa_timing_info& timing)
{
    const auto since = std::chrono::steady_clock::now() - output.timingCame;
    const qint64 elapsed = std::chrono::duration_cast<std::chrono::microseconds>(since).count() * SampleRate / 1000000;
    return std::min<qint64>(timing.write_index, timing.read_index + qint64(FrameBytes) * elapsed) / qint64(FrameBytes);
}

// Writes the queued span again from the frame the server plays next, with the
// starting voices mixed into what was written there; the queue keeps its end,
// so the server's read never runs into a shorter queue. A part the server read
// meanwhile is asked again by the server itself (it rewinds its sink).
// Returns the frames written again, 0 when the start waits behind the queue.
int PulseOutputBackend::writeStartsOver(Output& output)
{
    const pa_timing_info* timing = pa_stream_get_timing_info(output.stream);
    if (!timing || timing->write_index_corrupt || timing->read_index_corrupt
        || std::chrono::steady_clock::now() - output.timingCame > TimingTrustedFor)
        return 0;
    const qint64 written = timing->write_index / qint64(FrameBytes);
    const qint64 next = nextPlayedFrame(output, *timing);
    const int span = int(written - next);
    // The history numbers frames from the stream's first; the server from its own first.
    const qint64 first = next - (written - output.history.end());
    void* data = nullptr;
    size_t size = size_t(span) * FrameBytes;
    if (span <= 0 || pa_stream_begin_write(output.stream, &data, &size) < 0 || !data)
        return 0;
    auto* mix = static_cast<float*>(data);
    if (size < size_t(span) * FrameBytes || !output.history.copy(first, span, mix)
        || !output.renderer->renderStartsOver(mix, span)) {
        pa_stream_cancel_write(output.stream);
        return 0;
    }
    output.history.overwrite(first, span, mix);
    pa_stream_write(output.stream, data, size_t(span) * FrameBytes, nullptr, next * qint64(FrameBytes), PA_SEEK_ABSOLUTE);
    return span;
}

// replaceQueued: written from the server's read position on, in place of what
// is queued there, instead of behind it.
void PulseOutputBackend::writeRendered(Output& output, size_t bytes, bool replaceQueued)
{
    pa_seek_mode_t seek = replaceQueued ? PA_SEEK_RELATIVE_ON_READ : PA_SEEK_RELATIVE;
    while (bytes >= FrameBytes) {
        void* data = nullptr;
        size_t size = bytes;
        if (pa_stream_begin_write(output.stream, &data, &size) < 0 || !data)
            return;
        const int frames = int(std::min(size, bytes) / FrameBytes);
        if (frames == 0) {
            pa_stream_cancel_write(output.stream);
            return;
        }
        output.renderer->render(static_cast<float*>(data), frames);
        output.history.append(static_cast<const float*>(data), frames);
        pa_stream_write(output.stream, data, size_t(frames) * FrameBytes, nullptr, 0, seek);
        seek = PA_SEEK_RELATIVE;
        bytes -= size_t(frames) * FrameBytes;
    }
}

qint64 PulseOutputBackend::queueFrames(const Output& output)
{
    // The server may have granted another length than the one asked for.
    const pa_buffer_attr* granted = pa_stream_get_buffer_attr(output.stream);
    if (!granted || granted->tlength == uint32_t(-1))
        return qint64(SampleRate) * BufferMs / 1000;
    return qint64(granted->tlength / FrameBytes);
}

bool PulseOutputBackend::isReady(const Output& output)
{
    return output.stream && pa_stream_get_state(output.stream) == PA_STREAM_READY;
}

void PulseOutputBackend::streamUnderflow(pa_stream*, void* userdata)
{
    auto& output = *static_cast<Output*>(userdata);
    output.backend->underflows_.fetch_add(1, std::memory_order_relaxed);
}

void PulseOutputBackend::cork(Output& output, bool on)
{
    if (output.corked == on || !isReady(output))
        return;
    output.corked = on;
    if (pa_operation* operation = pa_stream_cork(output.stream, on ? 1 : 0, nullptr, nullptr))
        pa_operation_unref(operation);
}

void PulseOutputBackend::starting(AudioRenderer* renderer, const std::function<void()>& commit)
{
    const auto it = std::find_if(outputs_.begin(), outputs_.end(),
                                 [&](const auto& output) { return output->renderer == renderer; });
    Output* found = it != outputs_.end() ? it->get() : nullptr;
    if (!connection_.isRunning()) {
        commit();
        if (found)
            clock_.wake(found);
        return;
    }
    // Under the lock no write request renders the start behind the queue
    // before it can take the queue's place.
    connection_.lock();
    commit();
    // Woken whether the stream is live or not: it may fail before the start is rendered.
    if (found)
        clock_.wake(found);
    if (found && isReady(*found)) {
        Output& output = *found;
        const qint64 queued = queueFrames(output);
        // What the server holds of ours is silence: the start is written over
        // it, from the frame the server plays next, instead of behind it;
        // uncorked first, as what is written over a corked stream's queue is
        // dropped when it resumes. Over sound, the start is mixed into it;
        // the client library counts that span against what the server asked
        // for, and asks nothing more until the server has asked for it again,
        // a round trip the queue may not outlast: as much is written behind
        // the queue at once, so the server never waits on that answer.
        const bool replace = output.corked || renderer->silentFrames() >= queued;
        cork(output, false);
        if (replace)
            writeRendered(output, size_t(queued) * FrameBytes, true);
        else if (const int span = writeStartsOver(output); span > 0)
            writeRendered(output, size_t(span) * FrameBytes, false);
    }
    connection_.unlock();
}

QList<AudioDevice> PulseOutputBackend::devices() const
{
    std::lock_guard guard(sinksLock_);
    return sinks_;
}

bool PulseOutputBackend::devicesKnown() const
{
    std::lock_guard guard(sinksLock_);
    return sinksKnown_;
}

void PulseOutputBackend::attach(const QString& deviceUid, AudioRenderer* renderer)
{
    auto output = std::make_unique<Output>();
    output->uid = deviceUid;
    output->renderer = renderer;
    output->backend = this;
    clock_.add(output.get());
    if (!connection_.isRunning()) {
        outputs_.push_back(std::move(output));
        return;
    }
    connection_.lock();
    openStream(*output);
    outputs_.push_back(std::move(output));
    connection_.unlock();
}

void PulseOutputBackend::detach(AudioRenderer* renderer)
{
    const auto it = std::find_if(outputs_.begin(), outputs_.end(),
                                 [&](const auto& output) { return output->renderer == renderer; });
    if (it == outputs_.end())
        return;
    clock_.remove(it->get());
    if (connection_.isRunning()) {
        connection_.lock();
        closeStream(**it);
        outputs_.erase(it);
        connection_.unlock();
    } else {
        outputs_.erase(it);
    }
}
