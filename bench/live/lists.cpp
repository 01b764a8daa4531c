#include "lists.h"

#include "clock.h"
#include "program.h"
#include "remote.h"
#include "setup.h"

#include <QProcess>
#include <cstdio>

namespace Lists {
namespace {

constexpr int RestMs = 10000;
constexpr int SettleTimeoutMs = 120000;
// The engine hands memory its file preparations freed back to the system
// three seconds after the last one: the figure is taken once it has.
constexpr int AfterSettleMs = 5000;
constexpr double BusyPercent = 5.0;

// The moment, after `since`, at which the process came to rest after a spell
// of work: the start of its first quarter second under 5% of a core once it
// has been busy; -1 when it did not within `timeoutMs`.
double settledAfter(qint64 pid, double since, int timeoutMs)
{
    bool busy = false;
    while (BenchClock::now() - since < timeoutMs) {
        const double from = BenchClock::now();
        const CpuMeter meter(pid);
        runFor(250);
        const bool working = meter.percentSinceStart() >= BusyPercent;
        if (busy && !working)
            return from - since;
        busy = busy || working;
    }
    return -1;
}

// The document handed over as the desktop does: a second start of the program.
bool open(const QString& program, const QProcessEnvironment& environment, const QString& file)
{
    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(program, {file});
    return second.waitForFinished(30000) && second.exitStatus() == QProcess::NormalExit;
}

// The resident memory the list adds to the program at rest, and when asked
// how long the program was busy with it.
void listFigure(const QString& program, const QProcessEnvironment& environment, const QString& file, quint16 port,
                const char* rssName, const char* settleName)
{
    Program velmora(program, environment);
    Remote remote(port);
    const double launched = BenchClock::now();
    velmora.start();
    bool greeted = false;
    while (!greeted && BenchClock::now() - launched < 60000 && velmora.running())
        greeted = remote.connect(200);
    runFor(int(launched + RestMs - BenchClock::now()));
    const double before = rssMb(velmora.pid());
    const double asked = BenchClock::now();
    if (!greeted || !open(program, environment, file)) {
        std::printf("%s: n/a (the list could not be opened)\n", rssName);
        return;
    }
    const double settled = settledAfter(velmora.pid(), asked, SettleTimeoutMs);
    if (settleName) {
        if (settled >= 0)
            std::printf("%s: %.0f (from the request to the program at rest)\n", settleName, settled);
        else
            std::printf("%s: n/a (still busy after %d s)\n", settleName, SettleTimeoutMs / 1000);
    }
    runFor(AfterSettleMs);
    const double after = rssMb(velmora.pid());
    if (!velmora.running())
        std::printf("%s: n/a (the program ended)\n", rssName);
    else
        std::printf("%s: %.0f (%.0f MB at rest, %.0f with the list open)\n", rssName, after - before, before, after);
}

} // namespace

bool waitForRest(qint64 pid, int timeoutMs)
{
    const double until = BenchClock::now() + timeoutMs;
    while (BenchClock::now() < until) {
        const CpuMeter meter(pid);
        runFor(250);
        if (meter.percentSinceStart() < BusyPercent)
            return true;
    }
    return false;
}

void memoryFigures(const QString& program, const QProcessEnvironment& environment, const QString& home, quint16 port)
{
    listFigure(program, environment, Setup::playlistFile(home), port, "rss_mb_playlist_32767", "list_settle_ms_32767");
    listFigure(program, environment, Setup::filesListFile(home), port, "rss_mb_playlist_1000_files", nullptr);
}

} // namespace Lists
