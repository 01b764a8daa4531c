/*
 * Measures how long a first play takes to be heard on a named output opened beforehand, on one
 * opened by the play itself, and on the default output. compare() loads a null sink, starts this
 * same executable again with its own environment and a switch, prints what that process wrote,
 * then unloads the sink. printFirstPlays() does the measuring: it waits for the sink to be listed,
 * records both outputs through a Monitor each, and runs the three cases in turn before printing
 * their medians.
 */
#include "nameddevice.h"

#include "clock.h"
#include "monitor.h"

#include "../../tests/support/wavwriter.h"
#include "platform/audio/audioengine.h"
#include "platform/audio/audioplayer.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace NamedDevice {
namespace {

const QString SinkName = QStringLiteral("velmora_named");
constexpr int Trials = 7;
// What an operator leaves between loading a rack and the first click.
constexpr int LoadedMs = 1000;
// The longest first play looked for.
constexpr int HeardWithinMs = 1500;

// Blocks for up to 10 s and returns what the tool printed, which is empty if it could not start.
QString pactl(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("pactl"), arguments);
    tool.waitForFinished(10000);
    return QString::fromUtf8(tool.readAllStandardOutput());
}

bool listed(AudioEngine& engine)
{
    const QList<AudioDevice> devices = engine.devices();
    return std::any_of(devices.begin(), devices.end(), [](const AudioDevice& d) { return d.uid == SinkName; });
}

// From play() to the first sound of `tone` on `monitor`, in ms; -1 if unheard.
// `before` runs first, `route` on the new player just before it plays.
double firstPlayMs(Monitor& monitor, const QString& tone, const std::function<void()>& before,
                   const std::function<void(AudioPlayer&)>& route)
{
    before();
    AudioPlayer player(tone);
    player.prepareToPlay();
    // Waits at most 100 steps of 10 ms, about 1 s, then goes on even if the player is not
    // prepared.
    for (int wait = 0; wait < 100 && !player.isPrepared(); ++wait)
        runFor(10);
    route(player);
    // Stamped after preparation and routing, so neither counts, but before play(), so the time
    // spent inside that call does.
    const double asked = BenchClock::now();
    player.play();
    runFor(HeardWithinMs);
    const double onset = monitor.onsetAfter(asked);
    player.stop();
    // The pause keeps the end of this tone from being taken for the onset of the next trial.
    runFor(200);
    // onsetAfter() gives no moment before `asked`, so a heard play yields zero or more and cannot
    // be confused with -1.
    return onset < 0 ? -1 : onset - asked;
}

void printMedian(const char* name, std::vector<double> times, const char* note)
{
    const auto heard = std::count_if(times.begin(), times.end(), [](double t) { return t >= 0; });
    // One unheard trial withholds the median: six heard out of seven prints "n/a (6 of 7 heard)".
    if (heard < qsizetype(times.size())) {
        std::printf("%s: n/a (%lld of %zu heard)\n", name, static_cast<long long>(heard), times.size());
        return;
    }
    std::sort(times.begin(), times.end());
    // Sorting puts the extremes at the ends and, for seven times, the median at index 3. `times`
    // must not be empty.
    std::printf("%s: %.1f (median of %zu; %.1f to %.1f; %s)\n", name, times[times.size() / 2], times.size(),
                times.front(), times.back(), note);
}

} // namespace

void compare(const QProcessEnvironment& environment)
{
    // pactl prints the new module's index, kept here for unloading; an empty string means nothing
    // was loaded.
    const QString module = pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                  QStringLiteral("sink_name=") + SinkName,
                                  QStringLiteral("sink_properties=device.description=Velmora-Named")})
                               .trimmed();
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--named-device")});
    // The trials' fixed waits alone come to about 54 s (7 times 7.7 s), so this limit must grow if
    // Trials or the waits do.
    child.waitForFinished(120000);
    std::fputs(child.readAllStandardOutput().constData(), stdout);
    if (!module.isEmpty())
        pactl({QStringLiteral("unload-module"), module});
}

int printFirstPlays(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    BenchClock::start();
    QTemporaryDir dir;
    const QString tone = dir.filePath(QStringLiteral("tone.wav"));
    WavWriter::write(tone, 48000, 2, WavWriter::sine(48000, 2, 48000, 440.0, 0.5));
    AudioEngine& engine = AudioEngine::instance();
    for (int wait = 0; wait < 100 && !listed(engine); ++wait)
        runFor(50);
    if (!listed(engine)) {
        std::printf("first_play_ms_named_device: n/a (the second sink was not listed)\n");
        return 0;
    }
    Monitor named(SinkName + QStringLiteral(".monitor"));
    Monitor fallback(QStringLiteral("@DEFAULT_MONITOR@"));
    runFor(500);
    // Drops the outputs held open and allows 300 ms, so the next named play does not start from
    // the previous trial's open output.
    const auto closeNamed = [&engine] {
        engine.keepOutputsOpen({});
        runFor(300);
    };
    const auto onNamed = [](AudioPlayer& player) { player.setCurrentDevice(SinkName); };
    std::vector<double> namedTimes;
    std::vector<double> openedByPlay;
    std::vector<double> defaultTimes;
    // Taking the three cases in turn spreads any drift in the machine's load over all of them
    // instead of over one.
    for (int trial = 0; trial < Trials; ++trial) {
        // As a rack naming the device loads: its output opens then, not with the click.
        namedTimes.push_back(firstPlayMs(
            named, tone,
            [&] {
                closeNamed();
                engine.keepOutputsOpen({SinkName});
                runFor(LoadedMs);
            },
            onNamed));
        // Nothing reopens the output after closeNamed(), so this time includes opening it.
        openedByPlay.push_back(firstPlayMs(named, tone, closeNamed, onNamed));
        defaultTimes.push_back(firstPlayMs(
            fallback, tone, [] { runFor(LoadedMs); }, [](AudioPlayer&) {}));
    }
    printMedian("first_play_ms_named_device", namedTimes, "output opened as its rack loads");
    printMedian("first_play_ms_default_device", defaultTimes, "output opened at start");
    printMedian("first_play_ms_output_opened_by_play", openedByPlay, "output opened with the play");
    return 0;
}

} // namespace NamedDevice
