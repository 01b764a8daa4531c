#pragma once

#include "platform/audio/audiodevice.h"
#include "platform/pulse/pulseconnection.h"

#include <QList>
#include <QObject>
#include <condition_variable>
#include <mutex>

struct pa_context;
struct pa_sink_info;

// The sound server's sinks, kept current by a subscription to their comings
// and goings. While no server answers the list is empty. sinksChanged is
// delivered on the thread the list belongs to.
class PulseSinkList : public QObject {
    Q_OBJECT
public:
    explicit PulseSinkList(QObject* parent = nullptr);
    ~PulseSinkList() override;

    QList<AudioDevice> sinks() const;
    // Returns once the server's first answer is in, or it could not be
    // reached, or `timeoutMs` passed: a start-up never hangs on the server.
    void waitForFirstAnswer(int timeoutMs) const;

signals:
    void sinksChanged();

private:
    void follow(); // the context is ready: subscribe, then list
    void forget(); // the context is going: the server's sinks go with it
    void list();
    void answered();
    void publish(const QList<AudioDevice>& sinks);
    static void sinkEvent(pa_context* context, int event, unsigned index, void* self);
    static void sinkListed(pa_context* context, const pa_sink_info* info, int last, void* self);

    // The loop's thread only.
    bool listing_ = false;
    bool listAgain_ = false;
    QList<AudioDevice> pending_;

    mutable std::mutex lock_; // the cache, read by the list's own thread
    mutable std::condition_variable firstAnswer_;
    bool answered_ = false;
    QList<AudioDevice> sinks_;

    PulseConnection connection_; // last: its handlers use the members above
};
