/*
 * Holds a mutex-guarded copy of the sink list between the connection's loop thread, where the
 * follower delivers its listings, and the threads that read it. A good listing goes through
 * publish and then answered, which releases whoever waits for the first answer; a failed one goes
 * through answered alone and leaves the copy as it was.
 */
#include "platform/pulse/pulsesinklist.h"

#include <QMetaObject>
#include <algorithm>
#include <chrono>

PulseSinkList::PulseSinkList(QObject* parent)
    : QObject(parent), follower_(connection_,
                                 [this](const QList<AudioDevice>& sinks, bool listed) {
                                     if (listed)
                                         publish(sinks);
                                     answered();
                                 }),
      connection_("velmora-sinks", "Velmora devices")
{
    connection_.start({[this] { follower_.follow(); }, [this] { forget(); }, {}});
    // Without a running connection no listing comes, so waiters are released now instead of
    // sitting out their timeout.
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

void PulseSinkList::forget()
{
    follower_.forget();
    // Emptied before answered, so a waiter released by it already reads the empty list.
    publish({});
    answered();
}

void PulseSinkList::publish(const QList<AudioDevice>& sinks)
{
    {
        std::lock_guard guard(lock_);
        // Name and uid are compared in order, so the same two sinks listed the other way round
        // count as a change.
        const bool same = std::equal(sinks.begin(), sinks.end(), sinks_.begin(), sinks_.end(),
                                     [](const AudioDevice& a, const AudioDevice& b) {
                                         return a.name == b.name && a.uid == b.uid;
                                     });
        if (same)
            return;
        sinks_ = sinks;
    }
    // Queued, so the signal is emitted from this object's own thread and not from the caller's.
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
