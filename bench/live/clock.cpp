#include "clock.h"

#include <QEventLoop>
#include <QFile>
#include <QList>
#include <QTimer>
#include <unistd.h>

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
    QTimer::singleShot(std::max(0, ms), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() <= 12)
        return 0;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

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

CpuMeter::CpuMeter(qint64 pid) : pid_(pid), cpuAtStart_(cpuSeconds(pid)), wallAtStart_(BenchClock::now()) {}

double CpuMeter::percentSinceStart() const
{
    const double wall = (BenchClock::now() - wallAtStart_) / 1000.0;
    return wall > 0 ? 100.0 * (cpuSeconds(pid_) - cpuAtStart_) / wall : 0;
}
