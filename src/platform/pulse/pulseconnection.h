#pragma once

#include <functional>

struct pa_context;
struct pa_threaded_mainloop;
struct pa_time_event;
struct pa_mainloop_api;
struct timeval;

// A threaded main loop holding one context on the sound server. While the
// server is away the context is let go, and a repair timer connects again
// every second, every four seconds once the server has been away a while. The handlers run on the loop's thread under its lock;
// anything else that touches context() takes the lock first.
class PulseConnection {
public:
    struct Handlers {
        std::function<void()> ready; // the context has just become ready
        std::function<void()> gone; // the context is about to be let go
        std::function<void()> repair; // a repair tick found the context ready
    };

    PulseConnection(const char* threadName, const char* clientName);
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    // False when no main loop could be made: nothing then ever connects.
    bool isRunning() const { return loop_ != nullptr; }
    // Call once the handlers' owner is whole: they may run from here on.
    void start(Handlers handlers);
    // Lets the context go and joins the loop's thread; no handler runs after it.
    void stop();

    void lock() const;
    void unlock() const;
    pa_context* context() const { return context_; }
    bool isReady() const;

private:
    void connect();
    void dropContext();
    static void contextState(pa_context* context, void* connection);
    static void reconnectDue(pa_mainloop_api* api, pa_time_event* event, const struct timeval* when, void* connection);

    const char* clientName_;
    Handlers handlers_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_time_event* reconnect_ = nullptr;
    int failedAttempts_ = 0; // the loop's thread: attempts since the context was last ready
};
