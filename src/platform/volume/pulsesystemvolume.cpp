#include "platform/volume/pulsesystemvolume.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr pa_usec_t RepairInterval = 1000 * 1000;

struct timeval repairTime()
{
    struct timeval when {};
    pa_gettimeofday(&when);
    pa_timeval_add(&when, RepairInterval);
    return when;
}

} // namespace

PulseSystemVolume::PulseSystemVolume()
    : loop_(pa_threaded_mainloop_new())
{
    if (!loop_)
        return;
    pa_threaded_mainloop_set_name(loop_, "velmora-volume");
    pa_threaded_mainloop_lock(loop_);
    connect();
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
    const struct timeval when = repairTime();
    reconnect_ = api->time_new(api, &when, &PulseSystemVolume::reconnectDue, this);
    pa_threaded_mainloop_unlock(loop_);
    pa_threaded_mainloop_start(loop_);
}

PulseSystemVolume::~PulseSystemVolume()
{
    if (!loop_)
        return;
    pa_threaded_mainloop_lock(loop_);
    if (reconnect_)
        pa_threaded_mainloop_get_api(loop_)->time_free(reconnect_);
    if (context_)
        dropContext();
    pa_threaded_mainloop_unlock(loop_);
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

void PulseSystemVolume::connect()
{
    pa_context* context = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Velmora volume");
    if (!context)
        return;
    context_ = context;
    pa_context_set_state_callback(context, &PulseSystemVolume::contextState, this);
    // A failure may already have been reported, and the context let go, from within connect.
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 && context_ == context)
        dropContext();
}

void PulseSystemVolume::dropContext()
{
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_set_subscribe_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
    std::lock_guard guard(cacheLock_);
    known_ = false;
}

void PulseSystemVolume::contextState(pa_context* context, void* userdata)
{
    auto* self = static_cast<PulseSystemVolume*>(userdata);
    if (context != self->context_)
        return;
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY) {
        pa_context_set_subscribe_callback(
            context,
            [](pa_context* c, pa_subscription_event_type_t event, uint32_t index, void* me) {
                subscribed(c, int(event), index, me);
            },
            self);
        pa_operation* operation = pa_context_subscribe(
            context, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER), nullptr,
            nullptr);
        if (operation)
            pa_operation_unref(operation);
        self->askServer();
    } else if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) {
        self->dropContext();
    }
}

void PulseSystemVolume::reconnectDue(pa_mainloop_api* api, pa_time_event* event, const struct timeval*,
                                     void* userdata)
{
    auto* self = static_cast<PulseSystemVolume*>(userdata);
    if (!self->context_)
        self->connect();
    const struct timeval when = repairTime();
    api->time_restart(event, &when);
}

void PulseSystemVolume::subscribed(pa_context*, int event, unsigned, void* userdata)
{
    auto* self = static_cast<PulseSystemVolume*>(userdata);
    const int facility = event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    if (facility == PA_SUBSCRIPTION_EVENT_SERVER)
        self->askServer();
    else if (facility == PA_SUBSCRIPTION_EVENT_SINK)
        self->askSink();
}

void PulseSystemVolume::askServer()
{
    pa_operation* operation = pa_context_get_server_info(context_, &PulseSystemVolume::serverInfo, this);
    if (operation)
        pa_operation_unref(operation);
}

void PulseSystemVolume::serverInfo(pa_context*, const pa_server_info* info, void* userdata)
{
    auto* self = static_cast<PulseSystemVolume*>(userdata);
    if (!info || !info->default_sink_name)
        return;
    {
        std::lock_guard guard(self->cacheLock_);
        self->sinkName_ = QByteArray(info->default_sink_name);
    }
    self->askSink();
}

void PulseSystemVolume::askSink()
{
    QByteArray name;
    {
        std::lock_guard guard(cacheLock_);
        name = sinkName_;
    }
    if (name.isEmpty() || !context_)
        return;
    pa_operation* operation =
        pa_context_get_sink_info_by_name(context_, name.constData(), &PulseSystemVolume::sinkInfo, this);
    if (operation)
        pa_operation_unref(operation);
}

void PulseSystemVolume::sinkInfo(pa_context*, const pa_sink_info* info, int last, void* userdata)
{
    auto* self = static_cast<PulseSystemVolume*>(userdata);
    if (last || !info)
        return;
    std::lock_guard guard(self->cacheLock_);
    if (self->sinkName_ != QByteArray(info->name))
        return;
    self->channels_.assign(info->volume.values, info->volume.values + info->volume.channels);
    self->known_ = !self->channels_.empty();
}

bool PulseSystemVolume::isConnected() const
{
    std::lock_guard guard(cacheLock_);
    return known_;
}

double PulseSystemVolume::volume() const
{
    std::lock_guard guard(cacheLock_);
    if (!known_)
        return fallback_.volume();
    const unsigned loudest = *std::max_element(channels_.begin(), channels_.end());
    return middleOfStep(double(loudest) / PA_VOLUME_NORM);
}

void PulseSystemVolume::setVolume(double level)
{
    level = clamped(level);
    const auto target = pa_volume_t(std::lround(level * PA_VOLUME_NORM));
    std::unique_lock guard(cacheLock_);
    if (!known_) {
        fallback_.setVolume(level);
        return;
    }
    pa_cvolume volumes {};
    volumes.channels = uint8_t(std::min<size_t>(channels_.size(), PA_CHANNELS_MAX));
    std::copy_n(channels_.begin(), volumes.channels, volumes.values);
    // Scaling keeps the balance; from silence every channel gets the level.
    if (pa_cvolume_max(&volumes) == PA_VOLUME_MUTED)
        pa_cvolume_set(&volumes, volumes.channels, target);
    else
        pa_cvolume_scale(&volumes, target);
    channels_.assign(volumes.values, volumes.values + volumes.channels);
    const QByteArray name = sinkName_;
    guard.unlock();
    pa_threaded_mainloop_lock(loop_);
    if (context_) {
        pa_operation* operation =
            pa_context_set_sink_volume_by_name(context_, name.constData(), &volumes, nullptr, nullptr);
        if (operation)
            pa_operation_unref(operation);
    }
    pa_threaded_mainloop_unlock(loop_);
}
