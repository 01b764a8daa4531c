#pragma once

#include "platform/pulse/pulseconnection.h"
#include "platform/volume/inprocesssystemvolume.h"

#include <QByteArray>
#include <mutex>
#include <vector>

struct pa_context;
struct pa_sink_info;
struct pa_server_info;

// The default sink's volume on the sound server, cached and kept fresh by a
// subscription, which also tells of each change. Setting it keeps the balance
// between the channels. While no server answers, an in-process master volume
// stands in.
class PulseSystemVolume : public SystemVolume {
public:
    PulseSystemVolume();
    ~PulseSystemVolume() override;

    double volume() const override;
    void setVolume(double level) override;
    // The server answered and its default sink is known.
    bool isConnected() const;

private:
    void follow(); // subscribes to the server and its sinks, then asks for the default sink
    void forget(); // the server is gone: the fallback answers again
    void askServer();
    void askSink();
    static void subscribed(pa_context* context, int event, unsigned index, void* self);
    static void serverInfo(pa_context* context, const pa_server_info* info, void* self);
    static void sinkInfo(pa_context* context, const pa_sink_info* info, int last, void* self);

    PulseConnection connection_;
    InProcessSystemVolume fallback_;

    mutable std::mutex cacheLock_; // the GUI thread reads what the server thread writes
    bool known_ = false;
    QByteArray sinkName_;
    std::vector<unsigned> channels_; // per-channel volume, PA_VOLUME_NORM = full
};
