#pragma once

#include <QTimer>

// Base of the background workers: a repeating timer with thread-like
// operations. Each tick is one short slice of work on the event loop.
class PeriodicTask : public QTimer {
    Q_OBJECT

public:
    explicit PeriodicTask(QObject* parent = nullptr);

    void Kill();
    // Ticks every 10 ms from now; a worker that wants another period sets it as
    // the first step of every tick.
    void Run();
    void Suspend();

    // One tick of the worker; the timer calls it, and tests may call it directly.
    virtual void Action() = 0;

    static constexpr int runPeriodMs = 10;
};
