#pragma once

#include "platform/audio/audiodevice.h"
#include "platform/pulse/pulseconnection.h"
#include "platform/pulse/pulsesinkfollower.h"

#include <QList>
#include <QObject>
#include <condition_variable>
#include <mutex>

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
    void forget(); // the context is going: the server's sinks go with it
    void answered();
    void publish(const QList<AudioDevice>& sinks);

    mutable std::mutex lock_; // the cache, read by the list's own thread
    mutable std::condition_variable firstAnswer_;
    bool answered_ = false;
    QList<AudioDevice> sinks_;

    PulseSinkFollower follower_;
    PulseConnection connection_; // last: its handlers use the members above
};
