#include "platform/volume/pulsesystemvolume.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cmath>

PulseSystemVolume::PulseSystemVolume() : connection_("velmora-volume", "Velmora volume")
{
    connection_.start({[this] { follow(); }, [this] { forget(); }, {}});
}

PulseSystemVolume::~PulseSystemVolume()
{
    // Stopped here, as the handlers use the cache, which goes before the connection.
    connection_.stop();
}

void PulseSystemVolume::follow()
{
    pa_context* context = connection_.context();
    pa_context_set_subscribe_callback(
        context,
        [](pa_context* c, pa_subscription_event_type_t event, uint32_t index, void* me) {
            subscribed(c, int(event), index, me);
        },
        this);
    pa_operation* operation = pa_context_subscribe(context,
                                                   pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK
                                                                          | PA_SUBSCRIPTION_MASK_SERVER),
                                                   nullptr, nullptr);
    if (operation)
        pa_operation_unref(operation);
    askServer();
}

void PulseSystemVolume::forget()
{
    pa_context_set_subscribe_callback(connection_.context(), nullptr, nullptr);
    {
        std::lock_guard guard(cacheLock_);
        known_ = false;
    }
    // The in-process volume answers from now on.
    emit changed();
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
    pa_operation* operation = pa_context_get_server_info(connection_.context(), &PulseSystemVolume::serverInfo, this);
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
    if (name.isEmpty() || !connection_.context())
        return;
    pa_operation* operation = pa_context_get_sink_info_by_name(connection_.context(), name.constData(),
                                                               &PulseSystemVolume::sinkInfo, this);
    if (operation)
        pa_operation_unref(operation);
}

void PulseSystemVolume::sinkInfo(pa_context*, const pa_sink_info* info, int last, void* userdata)
{
    auto* self = static_cast<PulseSystemVolume*>(userdata);
    if (last || !info)
        return;
    const std::vector<unsigned> channels(info->volume.values, info->volume.values + info->volume.channels);
    {
        std::lock_guard guard(self->cacheLock_);
        if (self->sinkName_ != QByteArray(info->name))
            return;
        const bool same = self->known_ && self->channels_ == channels;
        self->channels_ = channels;
        self->known_ = !channels.empty();
        // Every change of any sink is reported: most are not the volume.
        if (same)
            return;
    }
    emit self->changed();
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
        guard.unlock();
        emit changed();
        return;
    }
    pa_cvolume volumes{};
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
    connection_.lock();
    if (connection_.context()) {
        pa_operation* operation = pa_context_set_sink_volume_by_name(connection_.context(), name.constData(), &volumes,
                                                                     nullptr, nullptr);
        if (operation)
            pa_operation_unref(operation);
    }
    connection_.unlock();
    // The server's own report will match the cache, which is already set.
    emit changed();
}
