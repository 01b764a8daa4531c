#pragma once

#include "platform/volume/inprocesssystemvolume.h"

#include <QByteArray>
#include <mutex>
#include <vector>

struct pa_context;
struct pa_threaded_mainloop;
struct pa_time_event;
struct pa_mainloop_api;
struct pa_sink_info;
struct pa_server_info;
struct timeval;

// The default sink's volume on the sound server, cached and kept fresh by a
// subscription. Setting it keeps the balance between the channels. While no
// server answers, an in-process master volume stands in.
class PulseSystemVolume : public SystemVolume {
public:
    PulseSystemVolume();
    ~PulseSystemVolume() override;

    double volume() const override;
    void setVolume(double level) override;
    // The server answered and its default sink is known.
    bool isConnected() const;

private:
    void connect();
    void dropContext();
    void askServer();
    void askSink();
    static void contextState(pa_context* context, void* self);
    static void subscribed(pa_context* context, int event, unsigned index, void* self);
    static void serverInfo(pa_context* context, const pa_server_info* info, void* self);
    static void sinkInfo(pa_context* context, const pa_sink_info* info, int last, void* self);
    static void reconnectDue(pa_mainloop_api* api, pa_time_event* event, const struct timeval* when, void* self);

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_time_event* reconnect_ = nullptr;
    InProcessSystemVolume fallback_;

    mutable std::mutex cacheLock_; // the GUI thread reads what the server thread writes
    bool known_ = false;
    QByteArray sinkName_;
    std::vector<unsigned> channels_; // per-channel volume, PA_VOLUME_NORM = full
};
