/*
 * Polls a running underflow counter from a timer and logs its growth only when the look before
 * found none, so one long run of underflows gives one line.
 */
#include "player/underflowwatch.h"

#include "common/logcategories.h"
#include "platform/audio/audioengine.h"

UnderflowWatch::UnderflowWatch(QObject* parent)
    : UnderflowWatch([] { return AudioEngine::instance().serverUnderflows(); }, parent)
{}

UnderflowWatch::UnderflowWatch(Count count, QObject* parent) : QObject(parent), count_(std::move(count))
{
    // Underflows counted before the watch began are taken as seen.
    seen_ = count_();
    timer_.setInterval(lookMs);
    timer_.setTimerType(Qt::VeryCoarseTimer);
    connect(&timer_, &QTimer::timeout, this, &UnderflowWatch::Look);
    timer_.start();
}

void UnderflowWatch::Look()
{
    const quint64 now = count_();
    const quint64 added = now - seen_;
    seen_ = now;
    // Looks that add 0, 3, 5, 0 and 2 log the 3 and the 2; the 5 belongs to a burst already
    // reported.
    if (added > 0 && !inBurst_)
        qCWarning(audioLog).noquote()
            << QStringLiteral("Underflows the sound server reported: %1; it ran out of our audio and played gaps").arg(added);
    inBurst_ = added > 0;
}
