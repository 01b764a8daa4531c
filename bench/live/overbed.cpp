/*
 * Takes figures while a bed cart sounds, and one CPU reading while the program rests. Remote sends
 * the cart commands and Monitor reports what was heard, both judged against times from BenchClock.
 * Each function starts the cart it needs itself and, once a bed has been measured over, stops
 * everything and waits a second.
 */
#include "overbed.h"

#include "clock.h"
#include "monitor.h"
#include "program.h"
#include "remote.h"
#include "setup.h"

#include <algorithm>
#include <cstdio>

namespace {

using namespace Setup;

constexpr int MixStarts = 5000;
// Onsets are searched from slightly before the command, so that one stamped a little early still
// counts.
constexpr double LookBackMs = 10;

} // namespace

namespace OverBed {

void whileBedPlays(Monitor& monitor, Remote& remote, const char* unheard, const std::function<void()>& measure)
{
    const double asked = BenchClock::now();
    remote.send(Remote::play(TriggerRack, QuietBedCart));
    runFor(700);
    // The bed peaks at 0.02, so 0.01 is half its height; a negative onset means none was found.
    if (monitor.onsetAfter(asked - LookBackMs, 0.01f) < 0)
        std::printf("%s\n", unheard);
    else
        measure();
    remote.send(Remote::stopAll());
    runFor(1000);
}

void dropouts(Monitor& monitor, Remote& remote)
{
    const double asked = BenchClock::now();
    remote.send(Remote::play(TriggerRack, QuietBedCart));
    runFor(700);
    const double bed = monitor.onsetAfter(asked - LookBackMs, 0.01f);
    if (bed < 0) {
        std::printf("dropouts_per_5000_starts: n/a (the bed was not heard)\n");
        return;
    }
    int started = 0;
    int burst = 0;
    const double first = BenchClock::now();
    // Stops at 5000 starts or two seconds before the bed runs out, so no burst falls past its end.
    for (; started < MixStarts && BenchClock::now() < bed + QuietBedMs - 2000; ++burst) {
        const int carts = 2 + burst % 4;
        QByteArray plays;
        // Carts are consecutive modulo 8, so no burst presses one twice: burst 7 plays 7, 0, 1, 2
        // and 3.
        for (int k = 0; k < carts && started < MixStarts; ++k, ++started)
            plays += Remote::play(MixRack, (burst + k) % MixCarts);
        // Now and then a long tone starts among them, each again only after it has ended.
        if (burst % 25 == 0 && started < MixStarts) {
            // A long cart returns after 25 * 16 = 400 bursts, about 20 s at 50 ms each on average,
            // against a tone of 15 s.
            plays += Remote::play(LongRack, (burst / 25) % 16);
            ++started;
        }
        remote.send(plays);
        runFor(20 + (burst * 37) % 61);
    }
    const double last = BenchClock::now();
    runFor(300);
    // The margins keep the bed's own beginning and end from counting as gaps.
    const int gaps = monitor.gapsBetween(bed + 50, std::min(last + 200, bed + QuietBedMs - 100), Monitor::Rate / 200, 1e-4f);
    if (started < MixStarts)
        std::printf("dropouts_per_5000_starts: n/a (only %d starts in the bed; %d gaps)\n", started, gaps);
    else
        std::printf("dropouts_per_5000_starts: %d (silences of 5 ms or more in %.0f s of bed, %d bursts)\n", gaps,
                    (last - first) / 1000.0, burst);
    remote.send(Remote::stopAll());
    runFor(1000);
}

void idleWithServer(Remote& remote, const Program& velmora, qint64 server)
{
    remote.send(Remote::play(TriggerRack, BeepCart));
    runFor(10000);
    if (server <= 0) {
        std::printf("idle_cpu_percent_with_server_50_racks: n/a (the sound server's process was not found)\n");
        return;
    }
    // Both meters span the same ten seconds, so their percentages can be added.
    const CpuMeter ours(velmora.pid());
    const CpuMeter theirs(server);
    runFor(10000);
    const double program = ours.percentSinceStart();
    const double sound = theirs.percentSinceStart();
    std::printf("idle_cpu_percent_with_server_50_racks: %.2f (program %.2f, sound server %.2f)\n", program + sound,
                program, sound);
}

} // namespace OverBed
