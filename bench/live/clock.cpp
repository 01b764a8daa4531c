/*
 * Keeps one process-wide time base and measures a process's CPU and memory from /proc.
 * BenchClock::start() has to run before now() is read, also by a CpuMeter, which stamps its start
 * with it. The meter stores each thread's CPU time when made; percentSinceStart() reads the times
 * again and sums the growth.
 */
#include "clock.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QList>
#include <QTimer>

namespace {

QElapsedTimer& theClock()
{
    static QElapsedTimer clock;
    return clock;
}

} // namespace

void BenchClock::start()
{
    theClock().start();
}

double BenchClock::now()
{
    return double(theClock().nsecsElapsed()) / 1e6;
}

void runFor(int ms)
{
    QEventLoop loop;
    // A deadline already past reaches here as a negative `ms` and is taken as 0; the event loop
    // still runs briefly.
    QTimer::singleShot(std::max(0, ms), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

namespace {

// Each thread's time on a CPU so far, in nanoseconds, by thread id.
QHash<qint64, qint64> threadCpuNs(qint64 pid)
{
    QHash<qint64, qint64> times;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& thread : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks.filePath(thread + QStringLiteral("/schedstat")));
        if (schedstat.open(QIODevice::ReadOnly))
            times.insert(thread.toLongLong(), schedstat.readAll().split(' ').first().toLongLong());
    }
    return times;
}

} // namespace

double rssMb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

CpuMeter::CpuMeter(qint64 pid) : pid_(pid), threadsAtStart_(threadCpuNs(pid)), wallAtStart_(BenchClock::now()) {}

double CpuMeter::percentSinceStart() const
{
    // Milliseconds become nanoseconds to match the thread times: 5,000,000 ns spent in 250 ms give
    // 2 percent.
    const double wallNs = (BenchClock::now() - wallAtStart_) * 1e6;
    const QHash<qint64, qint64> now = threadCpuNs(pid_);
    qint64 spent = 0;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const qint64 before = threadsAtStart_.value(it.key(), 0);
        // A thread id given again to a thread started since is counted whole.
        spent += it.value() >= before ? it.value() - before : it.value();
    }
    return wallNs > 0 ? 100.0 * double(spent) / wallNs : 0;
}
