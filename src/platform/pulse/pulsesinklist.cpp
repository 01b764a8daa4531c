#include "platform/pulse/pulsesinklist.h"

#include <pulse/pulseaudio.h>

#include <QMetaObject>
#include <algorithm>
#include <chrono>

PulseSinkList::PulseSinkList(QObject* parent)
    : QObject(parent), connection_("velmora-sinks", "Velmora devices")
{
    connection_.start({[this] { follow(); }, [this] { forget(); }, {}});
    if (!connection_.isRunning())
        answered();
}

PulseSinkList::~PulseSinkList()
{
    // Stopped here, as the handlers use the cache, which goes before the connection.
    connection_.stop();
}

QList<AudioDevice> PulseSinkList::sinks() const
{
    std::lock_guard guard(lock_);
    return sinks_;
}

void PulseSinkList::waitForFirstAnswer(int timeoutMs) const
{
    std::unique_lock guard(lock_);
    firstAnswer_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] { return answered_; });
}

void PulseSinkList::follow()
{
    pa_context* context = connection_.context();
    pa_context_set_subscribe_callback(
        context,
        [](pa_context* c, pa_subscription_event_type_t event, uint32_t index, void* me) {
            sinkEvent(c, int(event), index, me);
        },
        this);
    if (pa_operation* operation = pa_context_subscribe(context, PA_SUBSCRIPTION_MASK_SINK, nullptr, nullptr))
        pa_operation_unref(operation);
    list();
}

void PulseSinkList::forget()
{
    pa_context_set_subscribe_callback(connection_.context(), nullptr, nullptr);
    listing_ = listAgain_ = false;
    pending_.clear();
    publish({});
    answered();
}

void PulseSinkList::sinkEvent(pa_context*, int, unsigned, void* userdata)
{
    // New, removed and changed sinks alike: a change may be a new description.
    static_cast<PulseSinkList*>(userdata)->list();
}

// One listing at a time; events during it ask for one more after it.
void PulseSinkList::list()
{
    if (listing_) {
        listAgain_ = true;
        return;
    }
    pa_operation* operation = pa_context_get_sink_info_list(connection_.context(), &PulseSinkList::sinkListed, this);
    if (!operation)
        return;
    pa_operation_unref(operation);
    listing_ = true;
    pending_.clear();
}

void PulseSinkList::sinkListed(pa_context*, const pa_sink_info* info, int last, void* userdata)
{
    auto* self = static_cast<PulseSinkList*>(userdata);
    if (!last && info) {
        self->pending_.append({QString::fromUtf8(info->description), QString::fromUtf8(info->name)});
        return;
    }
    self->listing_ = false;
    // A failed listing (last < 0) leaves the list as it was.
    if (last > 0)
        self->publish(self->pending_);
    self->answered();
    if (self->listAgain_) {
        self->listAgain_ = false;
        self->list();
    }
}

void PulseSinkList::publish(const QList<AudioDevice>& sinks)
{
    {
        std::lock_guard guard(lock_);
        const bool same = std::equal(sinks.begin(), sinks.end(), sinks_.begin(), sinks_.end(),
                                     [](const AudioDevice& a, const AudioDevice& b) {
                                         return a.name == b.name && a.uid == b.uid;
                                     });
        if (same)
            return;
        sinks_ = sinks;
    }
    QMetaObject::invokeMethod(this, &PulseSinkList::sinksChanged, Qt::QueuedConnection);
}

void PulseSinkList::answered()
{
    {
        std::lock_guard guard(lock_);
        answered_ = true;
    }
    firstAnswer_.notify_all();
}
