#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QQueue>
#include <QSet>

// Shares one time budget per pass of the event loop among every connection
// whose bytes wait to be taken, each in turn, so that no client's bytes hold
// up another's: a turn takes at most `turnBytes` and its share of what is
// left of the pass, then the next connection has its turn. Connections not
// done when the pass is spent go on in the next pass, where they left off,
// once the event loop has run.
class RemoteInputTurns : public QObject {
    Q_OBJECT

public:
    // What a connection does with its turn.
    class Taker {
    public:
        virtual ~Taker() = default;
        // Takes at least one byte and at most `maxBytes`, and stops once
        // `until` has expired; true while bytes still wait.
        virtual bool TakeTurn(const QDeadlineTimer& until, qsizetype maxBytes) = 0;
    };

    static constexpr int passBudgetMs = 10;
    static constexpr qsizetype turnBytes = 512;

    explicit RemoteInputTurns(QObject* parent = nullptr);

    // `taker` has bytes waiting: it has its turn in this pass or the next.
    void Want(Taker* taker);
    // `taker` is gone: it has no more turns.
    void Forget(Taker* taker);
    bool Waiting(Taker* taker) const { return queued_.contains(taker); }

    // The action of a pass, called by itself from the event loop.
    void RunPass();

private:
    void SchedulePass();

    QQueue<Taker*> waiting_;
    QSet<Taker*> queued_;
    bool passScheduled_ = false;
};
