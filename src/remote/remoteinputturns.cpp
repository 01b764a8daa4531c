#include "remote/remoteinputturns.h"

#include <QMetaObject>
#include <algorithm>
#include <chrono>

RemoteInputTurns::RemoteInputTurns(QObject* parent) : QObject(parent) {}

void RemoteInputTurns::Want(Taker* taker)
{
    if (!queued_.contains(taker)) {
        queued_.insert(taker);
        waiting_.enqueue(taker);
    }
    SchedulePass();
}

void RemoteInputTurns::Forget(Taker* taker)
{
    if (queued_.remove(taker))
        waiting_.removeOne(taker);
}

void RemoteInputTurns::SchedulePass()
{
    if (passScheduled_ || waiting_.isEmpty())
        return;
    passScheduled_ = true;
    QMetaObject::invokeMethod(this, &RemoteInputTurns::RunPass, Qt::QueuedConnection);
}

void RemoteInputTurns::RunPass()
{
    passScheduled_ = false;
    const QDeadlineTimer pass(passBudgetMs, Qt::PreciseTimer);
    // In a round every connection waiting when it began has one turn, with
    // an even share of the time the pass has left. A turn may end a
    // connection, which forgets itself: the list is read afresh every turn.
    qsizetype roundLeft = 0;
    while (!waiting_.isEmpty() && !pass.hasExpired()) {
        if (roundLeft == 0)
            roundLeft = waiting_.size();
        Taker* taker = waiting_.dequeue();
        queued_.remove(taker);
        const qint64 share = std::max<qint64>(1, pass.remainingTimeNSecs() / roundLeft--);
        if (taker->TakeTurn(QDeadlineTimer(std::chrono::nanoseconds(share), Qt::PreciseTimer), turnBytes))
            Want(taker);
    }
    SchedulePass();
}
