/*
 * Reports the server's sinks whenever they change: a sink event asks for the whole list, the
 * entries gather in pending_, and the end of the list passes them to answer_. follow needs a ready
 * context, and forget must come while the connection still holds it.
 */
#include "platform/pulse/pulsesinkfollower.h"

#include "platform/pulse/pulseconnection.h"

#include <pulse/pulseaudio.h>

#include <utility>

PulseSinkFollower::PulseSinkFollower(PulseConnection& connection, Answer answer)
    : connection_(connection), answer_(std::move(answer))
{}

void PulseSinkFollower::follow()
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
    // Listed after subscribing, so that a change between the two is not missed.
    list();
}

void PulseSinkFollower::forget()
{
    pa_context_set_subscribe_callback(connection_.context(), nullptr, nullptr);
    // If listing_ stayed set after the context is gone, the next follow would wait for an answer
    // that never comes.
    listing_ = listAgain_ = false;
    pending_.clear();
}

void PulseSinkFollower::sinkEvent(pa_context*, int, unsigned, void* userdata)
{
    // New, removed and changed sinks alike: a change may be a new description.
    static_cast<PulseSinkFollower*>(userdata)->list();
}

// One listing at a time; events during it ask for one more after it.
void PulseSinkFollower::list()
{
    if (listing_) {
        listAgain_ = true;
        return;
    }
    pa_operation* operation = pa_context_get_sink_info_list(connection_.context(), &PulseSinkFollower::sinkListed, this);
    // listing_ stays false here, so the next event tries again.
    if (!operation)
        return;
    pa_operation_unref(operation);
    listing_ = true;
    pending_.clear();
}

void PulseSinkFollower::sinkListed(pa_context*, const pa_sink_info* info, int last, void* userdata)
{
    auto* self = static_cast<PulseSinkFollower*>(userdata);
    // `last` is 0 for a sink, positive at the end and negative on an error. The texts are copied
    // because `info` lasts only for this call.
    if (!last && info) {
        self->pending_.append({QString::fromUtf8(info->description), QString::fromUtf8(info->name)});
        return;
    }
    self->listing_ = false;
    // After an error the sinks received so far are passed on with false.
    self->answer_(self->pending_, last > 0);
    // Five events during one listing set the same flag, so just one more listing follows.
    if (self->listAgain_) {
        self->listAgain_ = false;
        self->list();
    }
}
