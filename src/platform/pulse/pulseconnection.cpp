/*
 * Keeps a PulseAudio context connected on a threaded main loop. start connects and sets a timer
 * before the loop's thread runs; state changes then arrive in contextState, which calls ready or
 * drops a failed context. The timer calls repair while the context is ready and makes a new one
 * when there is none. The loop's lock guards the context and the timer.
 */
#include "platform/pulse/pulseconnection.h"

#include <pulse/pulseaudio.h>

#include <utility>

namespace {

constexpr pa_usec_t RepairInterval = 1000 * 1000;
// A server away for longer than a restart takes is tried less often: each
// attempt makes a context afresh, which reads the client configuration and
// sets up shared memory.
constexpr int QuickAttempts = 5;
constexpr pa_usec_t AwayInterval = 4 * RepairInterval;

// Gives an absolute time: counts 0 to 4 wait one second, 5 and above four.
struct timeval repairTime(int failedAttempts)
{
    struct timeval when {};
    pa_gettimeofday(&when);
    pa_timeval_add(&when, failedAttempts < QuickAttempts ? RepairInterval : AwayInterval);
    return when;
}

void call(const std::function<void()>& handler)
{
    if (handler)
        handler();
}

} // namespace

// clientName is kept as a pointer and read at each connect, so the text must outlive this object.
PulseConnection::PulseConnection(const char* threadName, const char* clientName)
    : clientName_(clientName), loop_(pa_threaded_mainloop_new())
{
    if (loop_)
        pa_threaded_mainloop_set_name(loop_, threadName);
}

PulseConnection::~PulseConnection()
{
    stop();
}

void PulseConnection::start(Handlers handlers)
{
    if (!loop_)
        return;
    pa_threaded_mainloop_lock(loop_);
    handlers_ = std::move(handlers);
    // If connecting fails at once, `gone` runs here, on the caller's thread and under the lock.
    connect();
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
    const struct timeval when = repairTime(0);
    reconnect_ = api->time_new(api, &when, &PulseConnection::reconnectDue, this);
    pa_threaded_mainloop_unlock(loop_);
    pa_threaded_mainloop_start(loop_);
}

void PulseConnection::stop()
{
    if (!loop_)
        return;
    pa_threaded_mainloop_lock(loop_);
    if (reconnect_)
        pa_threaded_mainloop_get_api(loop_)->time_free(reconnect_);
    reconnect_ = nullptr;
    if (context_)
        dropContext();
    // The lock is let go before the stop, which waits for the loop's thread; that thread may need
    // the lock to finish.
    pa_threaded_mainloop_unlock(loop_);
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
    // Makes a second stop, such as the destructor's, return at once.
    loop_ = nullptr;
}

void PulseConnection::lock() const
{
    pa_threaded_mainloop_lock(loop_);
}

void PulseConnection::unlock() const
{
    pa_threaded_mainloop_unlock(loop_);
}

bool PulseConnection::isReady() const
{
    return context_ && pa_context_get_state(context_) == PA_CONTEXT_READY;
}

void PulseConnection::connect()
{
    pa_context* context = pa_context_new(pa_threaded_mainloop_get_api(loop_), clientName_);
    if (!context)
        return;
    // Set before connecting, since contextState ignores any context but this one and may run from
    // within that call.
    context_ = context;
    pa_context_set_state_callback(context, &PulseConnection::contextState, this);
    // A failure may already have been reported, and the context let go, from within connect.
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 && context_ == context)
        dropContext();
}

void PulseConnection::dropContext()
{
    // The handler comes first, while context_ can still be used. The state callback is cleared
    // before the disconnect, whose change of state would otherwise lead back in here.
    call(handlers_.gone);
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
}

void PulseConnection::contextState(pa_context* context, void* userdata)
{
    auto* self = static_cast<PulseConnection*>(userdata);
    if (context != self->context_)
        return;
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY)
        call(self->handlers_.ready);
    else if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED)
        self->dropContext();
}

void PulseConnection::reconnectDue(pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* userdata)
{
    auto* self = static_cast<PulseConnection*>(userdata);
    // A context that is still connecting matches neither branch and is left to finish. The attempt
    // made by start is not counted.
    if (self->isReady()) {
        self->failedAttempts_ = 0;
        call(self->handlers_.repair);
    } else if (!self->context_) {
        ++self->failedAttempts_;
        self->connect();
    }
    // A time event fires once, so each tick sets the next.
    const struct timeval when = repairTime(self->failedAttempts_);
    api->time_restart(event, &when);
}
