#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

// The one clock every moment of the live bench is read on: triggers, the
// monitor's chunks and remote answers (a monotonic clock, in milliseconds).
class BenchClock {
public:
    static void start();
    static double now();
};

// Runs the event loop for `ms`, sleeping while nothing happens.
void runFor(int ms);

// The CPU time (user and system, every thread) of a process, in seconds.
double cpuSeconds(qint64 pid);
double rssMb(qint64 pid);

// A process's share of one core, in percent, since the meter was made.
class CpuMeter {
public:
    explicit CpuMeter(qint64 pid);
    double percentSinceStart() const;

private:
    qint64 pid_;
    double cpuAtStart_;
    double wallAtStart_;
};
