#pragma once

#include "platform/audio/audiodevice.h"

#include <QList>
#include <functional>

class PulseConnection;
struct pa_context;
struct pa_sink_info;

// Keeps a connection's list of the server's sinks current: subscribes to
// their comings and goings once the context is ready and lists them again
// after each. Runs on the connection's loop thread, under its lock.
class PulseSinkFollower {
public:
    // Called at the end of each listing with the sinks and whether they are
    // the server's answer; a failed listing gives false, the list stays as it was.
    using Answer = std::function<void(const QList<AudioDevice>& sinks, bool listed)>;

    PulseSinkFollower(PulseConnection& connection, Answer answer);

    void follow(); // the context is ready: subscribe, then list
    void forget(); // the context is going: no listing is answered after it

private:
    void list();
    static void sinkEvent(pa_context* context, int event, unsigned index, void* self);
    static void sinkListed(pa_context* context, const pa_sink_info* info, int last, void* self);

    PulseConnection& connection_;
    Answer answer_;
    bool listing_ = false;
    bool listAgain_ = false;
    QList<AudioDevice> pending_;
};
