#pragma once

#include <QElapsedTimer>
#include <QHash>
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

double rssMb(qint64 pid);

// A process's share of one core, in percent, since the meter was made: each
// thread's time on a CPU as the scheduler counts it, in nanoseconds (the 10 ms
// ticks of /proc/<pid>/stat make a ten-second idle figure a multiple of 0.1).
// A thread that ends meanwhile takes its share since the start with it.
class CpuMeter {
public:
    explicit CpuMeter(qint64 pid);
    double percentSinceStart() const;

private:
    qint64 pid_;
    QHash<qint64, qint64> threadsAtStart_; // nanoseconds on a CPU, by thread id
    double wallAtStart_;
};
