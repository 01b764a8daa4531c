// Figures of the real program as an operator runs it: fifty racks of
// seventy-five carts with sound files, opened by the program itself under an
// open-file limit of 1,024, offscreen and on a private X server with a
// window manager; carts triggered through the remote port and by keys
// pressed through the X server, heard on the null sink's monitor; menus and
// windows worked with xdotool while a remote client waits for its answers.
// The GUI thread is stalled through the program's test hook
// (VELMORA_TEST_HOOKS=1, SIGUSR2). Run under scripts/with-sound-server (its
// sink velmora_null), best on a private sound server, since it adds a sink:
//     scripts/with-sound-server build/bench_live [build/velmora]
// Prints `name: value` lines; scripts/run-benches judges them against
// bench/goals.tsv. How a trigger and the sample it made are put on one clock
// is told in monitor.h.
#include "clock.h"
#include "devices.h"
#include "lists.h"
#include "monitor.h"
#include "nameddevice.h"
#include "overbed.h"
#include "program.h"
#include "remote.h"
#include "setup.h"
#include "signals.h"
#include "xsession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

using namespace Setup;

constexpr int Trials = 50;
constexpr int StallVoices = 16;
constexpr int Starts = 1000;
constexpr int StartsPerSecond = 20;
// A remote press unanswered this long counts as this long.
constexpr int UnansweredMs = 60000;
// How long an operator action is given to end before the next one starts.
constexpr int SettleMs = 120000;
// The monitor may place a chunk rendered at once (after a rewind) up to a
// chunk before the moment it was made: a start is looked for from this long
// before its trigger, so that it is found, and its time then comes out
// negative.
constexpr double MonitorSlackMs = 10;
const QString Sink = QStringLiteral("velmora_null");
const QString SinkMonitor = Sink + QStringLiteral(".monitor");
constexpr double NotHeard = std::numeric_limits<double>::infinity();

// A figure that the bench could not take prints "n/a" and fails its goal.
void printMs(const char* name, double ms, const char* note = "")
{
    if (std::isfinite(ms) && ms >= 0)
        std::printf("%s: %.0f%s\n", name, ms, note);
    else
        std::printf("%s: n/a%s\n", name, note);
}

// Times from triggers to their first sound; a trial not heard counts as
// slower than any heard.
class TriggerTimes {
public:
    void add(double ms)
    {
        if (!std::isfinite(ms))
            unheard_ += ' ' + QByteArray::number(times_.size() + 1);
        times_.push_back(ms);
    }
    void print(const char* name) const
    {
        std::vector<double> sorted = times_;
        std::sort(sorted.begin(), sorted.end());
        const auto heard = size_t(std::count_if(sorted.begin(), sorted.end(), [](double t) { return std::isfinite(t); }));
        const auto negative = size_t(std::count_if(sorted.begin(), sorted.end(), [](double t) { return t < 0; }));
        char note[400];
        std::snprintf(note, sizeof note, " (%zu of %zu heard, %zu negative: the clocks disagree there%s%s)", heard,
                      sorted.size(), negative, unheard_.isEmpty() ? "" : "; not heard: trials",
                      unheard_.left(200).constData());
        printAt(name, "median", sorted, 0.5, note);
        printAt(name, "p95", sorted, 0.95, "");
        printAt(name, "max", sorted, 1.0, "");
        printAt(name, "min", sorted, 0.0, "");
    }
    double median() const
    {
        std::vector<double> sorted = times_;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? NotHeard : sorted[sorted.size() / 2];
    }

private:
    static void printAt(const char* name, const char* which, const std::vector<double>& sorted, double share, const char* note)
    {
        if (sorted.empty()) {
            std::printf("%s_%s: n/a (no trials)\n", name, which);
            return;
        }
        const size_t k = share <= 0 ? 0 : size_t(std::ceil(share * double(sorted.size()))) - 1;
        const double value = sorted[std::min(k, sorted.size() - 1)];
        if (std::isfinite(value))
            std::printf("%s_%s: %.1f%s\n", name, which, value, note);
        else
            std::printf("%s_%s: n/a (not heard)%s\n", name, which, note);
    }
    std::vector<double> times_;
    QByteArray unheard_;
};

// Each trial: the trigger, stamped just before it acts, then the first
// sound placed after it. The short tone has ended before the next trial,
// `restMs` after the sound was looked for.
TriggerTimes triggerTimes(Monitor& monitor, const std::function<double()>& trigger, int restMs = 300)
{
    TriggerTimes times;
    for (int k = 0; k < Trials; ++k) {
        const double asked = trigger();
        runFor(700);
        const double heard = asked < 0 ? -1 : monitor.onsetAfter(asked - MonitorSlackMs);
        times.add(heard < 0 ? NotHeard : heard - asked);
        runFor(restMs);
    }
    return times;
}

double sendAndStamp(Remote& remote, const QByteArray& bytes)
{
    const double asked = BenchClock::now();
    remote.send(bytes);
    return asked;
}

// paplay starts as the program's trigger does: stamped just before the bench
// acts, then a process the bench starts, playing the same file to the same
// sink; only what the program is already running it has to do itself.
double startPaplay(std::vector<std::unique_ptr<QProcess>>& players, const QString& file)
{
    auto player = std::make_unique<QProcess>();
    const double asked = BenchClock::now();
    player->start(QStringLiteral("paplay"), {QStringLiteral("--device=") + Sink, file});
    players.push_back(std::move(player));
    return asked;
}

double startSkewMaxMs(Monitor& monitor, Remote& remote, int& heard)
{
    double worst = 0;
    heard = 0;
    for (int k = 0; k < Trials; ++k) {
        const double asked = sendAndStamp(remote, Remote::play(ImpulseRack, 0) + Remote::play(ImpulseRack, 1)
                                                      + Remote::play(ImpulseRack, 2));
        runFor(400);
        const std::vector<size_t> loud = monitor.loudBetween(asked - MonitorSlackMs, asked + 400, 0.05f);
        if (loud.empty())
            continue;
        ++heard;
        worst = std::max(worst, double(loud.back() - loud.front()) * 1000.0 / Monitor::Rate);
    }
    return worst;
}

// Sixteen carts started by one remote write; while they play the GUI thread
// stalls for two seconds. Gaps in what is heard are underruns, whatever their
// cause; the hook also says what the sound server reported meanwhile.
void guiStall(Monitor& monitor, Remote& remote, const Program& velmora)
{
    QByteArray plays;
    for (int c = 0; c < StallVoices; ++c)
        plays += Remote::play(StallRack, c);
    const double asked = sendAndStamp(remote, plays);
    runFor(300);
    ::kill(pid_t(velmora.pid()), SIGUSR2);
    runFor(ToneMs + 500);
    const double heard = monitor.onsetAfter(asked - MonitorSlackMs);
    if (heard < 0) {
        std::printf("underruns_16_voices_gui_stall: n/a (not heard)\n");
        return;
    }
    // A millisecond of silence never happens inside sixteen tones that sound.
    const int gaps = monitor.gapsBetween(heard + 20, heard + ToneMs - 50, Monitor::Rate / 1000, 1e-4f);
    const Program::StallCounts before = velmora.lastStallCounts(QStringLiteral("before"));
    const Program::StallCounts after = velmora.lastStallCounts(QStringLiteral("after"));
    std::printf("underruns_16_voices_gui_stall: %d (gaps heard)\n", gaps);
    if (before.underflows < 0 || after.underflows < 0)
        std::printf("server_underflows_16_voices_gui_stall: n/a (the stall hook did not answer)\n");
    else
        std::printf("server_underflows_16_voices_gui_stall: %lld (starved periods %lld)\n",
                    after.underflows - before.underflows, after.starved - before.starved);
}

// The share of a core the program and the sound server take while `voices`
// long tones play, measured over ten seconds once they sound.
void playingCpu(Remote& remote, const Program& velmora, qint64 server, int voices, const char* programName,
                const char* serverName)
{
    QByteArray plays;
    for (int c = 0; c < voices; ++c)
        plays += Remote::play(LongRack, c);
    remote.send(plays);
    runFor(2000);
    const CpuMeter ours(velmora.pid());
    const CpuMeter theirs(server);
    runFor(10000);
    std::printf("%s: %.2f\n", programName, ours.percentSinceStart());
    if (server > 0)
        std::printf("%s: %.2f\n", serverName, theirs.percentSinceStart());
    else
        std::printf("%s: n/a (the sound server's process was not found)\n", serverName);
    remote.send(Remote::stopAll());
    runFor(1000);
}

// A long tone plays while a thousand starts of short WAV and MP3 carts come,
// twenty a second, each cart again only after it has ended. Any silence of
// 5 ms inside the tone is a dropout.
void dropouts(Monitor& monitor, Remote& remote)
{
    const double asked = sendAndStamp(remote, Remote::play(0, BedCart));
    runFor(500);
    const double bed = monitor.onsetAfter(asked - MonitorSlackMs, 0.1f);
    if (bed < 0) {
        std::printf("dropouts_per_1000_starts: n/a (the tone was not heard)\n");
        return;
    }
    const double firstStart = BenchClock::now();
    int started = 0;
    for (; started < Starts && BenchClock::now() < bed + BedMs - 1000; ++started) {
        remote.send(Remote::play(0, FirstBlipCart + started % Blips));
        runFor(int(firstStart + 1000.0 * (started + 1) / StartsPerSecond - BenchClock::now()));
    }
    const double lastStart = BenchClock::now();
    runFor(300);
    const int gaps = monitor.gapsBetween(bed + 50, std::min(lastStart + 200, bed + BedMs - 100), Monitor::Rate / 200, 1e-4f);
    if (started < Starts)
        std::printf("dropouts_per_1000_starts: n/a (only %d starts in the tone; %d gaps)\n", started, gaps);
    else
        std::printf("dropouts_per_1000_starts: %d (silences of 5 ms or more in %.0f s of tone)\n", gaps,
                    (lastStart - firstStart) / 1000.0);
    remote.send(Remote::stopAll());
    runFor(1000);
}

// MP3 carts played and heard on the monitor, each recording aligned with
// ffmpeg's decode of the file; the samples that decode holds and the
// recording does not are lost.
void mpegLoss(Monitor& monitor, Remote& remote, const QString& home)
{
    const std::vector<float> decoded = Signals::decode(mpegFile(home), Monitor::Rate);
    if (decoded.empty()) {
        std::printf("mp3_samples_lost_per_start: n/a (ffmpeg did not decode the file)\n");
        return;
    }
    constexpr int Plays = 2 * MpegCarts;
    qint64 lost = 0;
    qint64 added = 0;
    QByteArray detail;
    for (int k = 0; k < Plays; ++k) {
        const double asked = sendAndStamp(remote, Remote::play(MpegRack, FirstMpegCart + k % MpegCarts));
        runFor(ToneMs + 1000);
        const std::vector<float> heard = monitor.between(asked - MonitorSlackMs, asked + ToneMs + 900);
        const Signals::Loss loss = Signals::lost(decoded, heard);
        if (!loss.aligned) {
            std::printf("mp3_samples_lost_per_start: n/a (start %d could not be aligned with the decode)\n", k + 1);
            return;
        }
        // Samples put in between make up for none missing elsewhere.
        lost += loss.atStart + std::max<qint64>(0, loss.inside) + loss.atEnd;
        added += std::max<qint64>(0, -loss.inside);
        detail += ' ' + QByteArray::number(loss.atStart) + '/' + QByteArray::number(loss.inside) + '/'
                  + QByteArray::number(loss.atEnd);
        runFor(200);
    }
    std::printf("mp3_samples_lost_per_start: %.1f (start/inside/end per play, inside negative where samples were "
                "added:%s)\n",
                double(lost) / Plays, detail.constData());
    std::printf("mp3_samples_added_per_start: %.1f\n", double(added) / Plays);
}

QProcessEnvironment environmentFor(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("VELMORA_TEST_HOOKS"), QStringLiteral("1"));
    return environment;
}

QProcessEnvironment onX(QProcessEnvironment environment, const XSession& x)
{
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), x.display());
    return environment;
}

bool runSetup(const QProcessEnvironment& environment, const char* mode, quint16 port)
{
    QProcess setup;
    setup.setProcessEnvironment(environment);
    setup.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    setup.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode), QString::number(port)});
    return setup.waitForFinished(1200000) && setup.exitStatus() == QProcess::NormalExit && setup.exitCode() == 0;
}

// Start-up as the operator sees it: the remote's greeting, then the last rack
// in front with a player on every cart (racks open one after another, each
// coming to the front, so that means every rack is open and ready).
struct StartUp {
    double greeting = -1;
    double ready = -1;
    double launched = 0;
};

StartUp startProgram(Program& velmora, Remote& remote, bool waitForReady)
{
    StartUp times;
    times.launched = BenchClock::now();
    velmora.start();
    while (times.greeting < 0 && BenchClock::now() - times.launched < 60000 && velmora.running())
        if (remote.connect(200))
            times.greeting = BenchClock::now() - times.launched;
    while (waitForReady && times.ready < 0 && BenchClock::now() - times.launched < 60000 && velmora.running())
        if (remote.readyCartsOfRack(TriggerRack) == Carts)
            times.ready = BenchClock::now() - times.launched;
        else
            runFor(5);
    return times;
}

void printStartUp(const StartUp& times, const char* suffix)
{
    const QByteArray greeting = QByteArray("greeting_ms_50_racks") + suffix;
    const QByteArray ready = QByteArray("all_carts_ready_ms_50_racks") + suffix;
    printMs(greeting.constData(), times.greeting);
    printMs(ready.constData(), times.ready, " (the last rack in front, every cart with a player)");
}

// The program at rest ten seconds after its start, and then for ten seconds.
void printRest(const Program& velmora, const StartUp& times, const char* suffix)
{
    runFor(int(times.launched + 10000 - BenchClock::now()));
    const QByteArray rss = QByteArray("rss_mb_50_racks") + suffix;
    const QByteArray idle = QByteArray("idle_cpu_percent_50_racks_before_play") + suffix;
    std::printf("%s: %.0f\n", rss.constData(), rssMb(velmora.pid()));
    const CpuMeter meter(velmora.pid());
    runFor(10000);
    std::printf("%s: %.2f\n", idle.constData(), meter.percentSinceStart());
}

// The sound server this bench plays to: the process that listens on its socket.
qint64 soundServerPid()
{
    const QString address = QProcessEnvironment::systemEnvironment().value(QStringLiteral("PULSE_SERVER"));
    if (!address.startsWith(QStringLiteral("unix:")))
        return -1;
    const QByteArray socket = "socket=" + address.mid(5).toLocal8Bit();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().contains(socket))
            return entry.toLongLong();
    }
    return -1;
}

int offscreenFigures(const QString& program, const QString& home, quint16 port)
{
    Program velmora(program, environmentFor(home));
    Remote remote(port);
    const StartUp times = startProgram(velmora, remote, true);
    printStartUp(times, "");
    runFor(int(times.launched + 10000 - BenchClock::now()));
    Remote second(port);
    const bool alive = velmora.running() && second.connect(2000);
    std::printf("racks_50_survive_fd_limit_%d: %d\n", Program::FdLimit, alive ? 1 : 0);
    if (!alive)
        return 1;
    printRest(velmora, times, "");
    const qint64 server = soundServerPid();
    // Before the monitor records: its short fragments keep the sink awake.
    OverBed::idleWithServer(remote, velmora, server);

    Monitor monitor(SinkMonitor);
    runFor(500);
    const TriggerTimes ours = triggerTimes(monitor,
                                           [&] { return sendAndStamp(remote, Remote::play(TriggerRack, BeepCart)); });
    std::vector<std::unique_ptr<QProcess>> players;
    const TriggerTimes theirs = triggerTimes(monitor, [&] { return startPaplay(players, beepFile(home)); });
    ours.print("trigger_to_sound_ms");
    theirs.print("paplay_trigger_to_sound_ms");
    std::printf("trigger_to_sound_vs_paplay: %.2f\n", ours.median() / theirs.median());
    OverBed::whileBedPlays(monitor, remote, "trigger_over_bed_ms_median: n/a (the bed was not heard)", [&] {
        const TriggerTimes over = triggerTimes(monitor,
                                               [&] { return sendAndStamp(remote, Remote::play(TriggerRack, BeepCart)); });
        const TriggerTimes paplay = triggerTimes(monitor, [&] { return startPaplay(players, beepFile(home)); });
        over.print("trigger_over_bed_ms");
        paplay.print("paplay_trigger_over_bed_ms");
        std::printf("trigger_over_bed_vs_paplay: %.2f\n", over.median() / paplay.median());
    });
    int heard = 0;
    const double skew = startSkewMaxMs(monitor, remote, heard);
    std::printf("start_skew_ms_max_50_racks: %.1f (%d of %d heard)\n", skew, heard, Trials);
    runFor(4000);
    const CpuMeter rest(velmora.pid());
    runFor(10000);
    std::printf("idle_cpu_percent_50_racks_after_play: %.2f\n", rest.percentSinceStart());
    guiStall(monitor, remote, velmora);
    playingCpu(remote, velmora, server, 16, "cpu_percent_16_voices", "sound_server_cpu_percent_16_voices");
    playingCpu(remote, velmora, server, 1, "cpu_percent_1_voice_50_racks", "sound_server_cpu_percent_1_voice_50_racks");
    dropouts(monitor, remote);
    OverBed::dropouts(monitor, remote);
    mpegLoss(monitor, remote, home);
    return 0;
}

// No sound server can be reached: the program starts and rests all the same.
void noServerFigures(const QString& program, const QString& home, quint16 port)
{
    QProcessEnvironment environment = environmentFor(home);
    environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent/velmora-no-server"));
    Program velmora(program, environment);
    Remote remote(port);
    const StartUp times = startProgram(velmora, remote, false);
    printMs("greeting_ms_50_racks_no_server", times.greeting);
    runFor(int(times.launched + 10000 - BenchClock::now()));
    const CpuMeter meter(velmora.pid());
    runFor(10000);
    if (velmora.running())
        std::printf("idle_cpu_percent_50_racks_no_server: %.2f\n", meter.percentSinceStart());
    else
        std::printf("idle_cpu_percent_50_racks_no_server: n/a (the program ended)\n");
}

// The racks on a private X server: start-up, rest, and a hot key pressed
// through the server on the rack in front.
void xFigures(const QString& program, const QString& home, quint16 port)
{
    XSession x;
    if (!x.running()) {
        std::printf("all_carts_ready_ms_50_racks_x: n/a (Xvfb or openbox did not start)\n");
        return;
    }
    Program velmora(program, onX(environmentFor(home), x));
    Remote remote(port);
    const StartUp times = startProgram(velmora, remote, true);
    printStartUp(times, "_x");
    printRest(velmora, times, "_x");

    const QString rack = x.findWindow(QStringLiteral("^Untitled %1$").arg(TriggerRack + 1), 10000);
    if (rack.isEmpty() || !x.xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), rack})) {
        std::printf("keypress_to_sound_ms_median: n/a (the rack window was not found)\n");
        return;
    }
    runFor(500);
    Monitor monitor(SinkMonitor);
    runFor(500);
    // A hot key on a cart that has ended, before the rack's supervision has
    // seen the end (up to a second later), stops it instead of playing it:
    // the presses come two seconds apart, so that each one times a start.
    triggerTimes(
        monitor, [&] { return x.pressKey(HotKey); }, 1300)
        .print("keypress_to_sound_ms");
    OverBed::whileBedPlays(monitor, remote, "keypress_over_bed_ms_median: n/a (the bed was not heard)", [&] {
        triggerTimes(
            monitor, [&] { return x.pressKey(HotKey); }, 1300)
            .print("keypress_over_bed_ms");
        // The first cart's face, a little inside the grid's corner; the pointer stays there.
        if (!x.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), rack, QStringLiteral("40"),
                        QStringLiteral("76")}))
            std::printf("click_over_bed_ms_median: n/a (the pointer could not be moved)\n");
        else
            triggerTimes(
                monitor, [&] { return x.clickButton(); }, 1300)
                .print("click_over_bed_ms");
    });
}

// How long a remote key press (the stop of a playing cart: a rack dump is
// not answered while a window other than a rack's is in front) waits for its
// answer while the program does what an operator asked, until `done` or `ms`
// have passed.
double longestWait(Remote& remote, const std::function<bool()>& done, int ms)
{
    double longest = 0;
    const double until = BenchClock::now() + ms;
    do {
        const double waited = remote.stopAnswerMs(ArchiveRack, Carts - 1, UnansweredMs);
        longest = std::max(longest, waited < 0 ? double(UnansweredMs) : waited);
        runFor(10);
    } while (!done() && BenchClock::now() < until);
    return longest;
}

class OperatorActions {
public:
    OperatorActions(XSession& x, quint16 port, const QString& program, const QProcessEnvironment& environment,
                    const QString& home)
        : x_(x), remote_(port), program_(program), environment_(environment), home_(home)
    {}

    void run()
    {
        const auto windowCame = [this](const QString& pattern) {
            return [this, pattern] { return !x_.findWindow(pattern, 30000).isEmpty(); };
        };
        const auto never = [] { return false; };
        const auto windowWent = [this](const QString& pattern) {
            return [this, pattern] { return x_.findWindow(pattern, 0).isEmpty(); };
        };
        act("search_for_cart_50_racks", [this] { return searchForCart(); }, never, 20000, {});
        act(
            "open_playlist_32767", [this] { return openDocument(playlistFile(home_)); }, never, 20000,
            windowCame(QStringLiteral("^long\\.playlist$")));
        act(
            "open_timed_list_32767", [this] { return openDocument(timedListFile(home_)); }, never, 20000,
            windowCame(QStringLiteral("^long\\.timed")));
        act(
            "close_playlist_32767",
            [this] { return openAndClose(playlistFile(home_), QStringLiteral("^long\\.playlist$")); }, never, 10000,
            windowWent(QStringLiteral("^long\\.playlist$")));
        act(
            "close_timed_list_32767",
            [this] { return openAndClose(timedListFile(home_), QStringLiteral("^long\\.timed")); }, never, 10000,
            windowWent(QStringLiteral("^long\\.timed")));
        const QString archive = home_ + QStringLiteral("/bench.arcv");
        const auto archived = [archive] { return QFile::exists(archive); };
        act(
            "archive_rack_75_ten_minute_files", [this, archive] { return archiveRack(archive); }, archived, 180000, archived);
        act(
            "in_out_editor_one_hour_file", [this] { return openInOutEditor(); }, never, 20000,
            windowCame(QStringLiteral("^Set Cart In Out$")));
        if (failed_.isEmpty())
            std::printf("longest_stall_ms_operator_actions: %.0f%s\n", longest_,
                        longest_ >= UnansweredMs ? " (at least: a press went unanswered for that long)" : "");
        else
            std::printf("longest_stall_ms_operator_actions: n/a (not done:%s; %.0f over the others)\n",
                        failed_.constData(), longest_);
    }

private:
    // Each action on a program of its own, started afresh, so that one that
    // never ends hides none of the others. The action is set going, the
    // remote waits are measured while it runs (until `done` or `ms`), then
    // `happened` says whether it did what was asked.
    void act(const char* name, const std::function<bool()>& start, const std::function<bool()>& done, int ms,
             const std::function<bool()>& happened)
    {
        Program velmora(program_, environment_);
        const StartUp times = startProgram(velmora, remote_, false);
        pid_ = velmora.pid();
        runFor(int(times.launched + 15000 - BenchClock::now()));
        const bool settled = times.greeting >= 0 && settle();
        if (!settled || !start()) {
            std::printf("stall_ms_%s: n/a (the action could not be started%s)\n", name,
                        settled ? "" : ": the program did not answer at rest");
            failed_ += QByteArray(" ") + name;
            return;
        }
        const double waited = longestWait(remote_, done, ms);
        const bool seen = !happened || happened();
        std::printf("stall_ms_%s: %.0f%s\n", name, waited,
                    seen ? "" : " (what it should show had not come when the waits were over)");
        longest_ = std::max(longest_, waited);
    }

    // False when the program was still busy with the previous action.
    bool settle()
    {
        const double until = BenchClock::now() + SettleMs;
        double waited = 0;
        do {
            runFor(500);
            waited = remote_.stopAnswerMs(ArchiveRack, Carts - 1, SettleMs);
        } while ((waited < 0 || waited > 100) && BenchClock::now() < until);
        return waited >= 0 && waited <= 100;
    }

    bool toFront(int rack)
    {
        const QString window = x_.findWindow(QStringLiteral("^Untitled %1$").arg(rack + 1), 10000);
        return !window.isEmpty() && x_.xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    }

    // The menus as a keyboard reaches them: Alt+F opens File, each Right the
    // next menu, with its first enabled item chosen.
    bool menu(const QStringList& keys)
    {
        return x_.xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150"),
                                      QStringLiteral("alt+f")}
                          + keys);
    }

    bool searchForCart()
    {
        if (!toFront(ArchiveRack) || !menu({QStringLiteral("Right"), QStringLiteral("Return")}))
            return false;
        const QString search = x_.findWindow(QStringLiteral("^Search$"), 10000);
        return !search.isEmpty() && x_.xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), search})
               && x_.xdotool({QStringLiteral("type"), QStringLiteral("c7")})
               && x_.xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    }

    // A document opened from the desktop: a second start hands it to the program.
    bool openDocument(const QString& file)
    {
        second_ = std::make_unique<QProcess>();
        second_->setProcessEnvironment(environment_);
        second_->start(program_, {file});
        return second_->waitForStarted(10000);
    }

    // The list opened from the desktop and, once the program has done with
    // it, closed by the Close Window command.
    bool openAndClose(const QString& file, const QString& pattern)
    {
        if (!openDocument(file))
            return false;
        const QString window = x_.findWindow(pattern, 30000);
        if (window.isEmpty() || !Lists::waitForRest(pid_, SettleMs))
            return false;
        return x_.xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window})
               && x_.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+w")});
    }

    // Management is the fourth menu; Archive... is fifth from its end.
    bool archiveRack(const QString& archive)
    {
        if (!toFront(ArchiveRack)
            || !menu({QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("Up"),
                      QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Up"),
                      QStringLiteral("Return")}))
            return false;
        const QString dialog = x_.findWindow(QStringLiteral("^Save As$"), 10000);
        return !dialog.isEmpty() && x_.xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), dialog})
               && x_.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")})
               && x_.xdotool({QStringLiteral("type"), archive})
               && x_.xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    }

    // The cart's options by a right click on the rack's first cart, then their Set In/Out... button.
    bool openInOutEditor()
    {
        const QString rack = x_.findWindow(QStringLiteral("^Untitled %1$").arg(HourRack + 1), 10000);
        if (rack.isEmpty() || !x_.xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), rack})
            || !x_.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), rack, QStringLiteral("115"),
                            QStringLiteral("96"), QStringLiteral("click"), QStringLiteral("3")}))
            return false;
        const QString options = x_.findWindow(QStringLiteral("^Cart Options$"), 10000);
        return !options.isEmpty()
               && x_.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), options, QStringLiteral("340"),
                              QStringLiteral("344"), QStringLiteral("click"), QStringLiteral("1")});
    }

    XSession& x_;
    Remote remote_;
    QString program_;
    QProcessEnvironment environment_;
    QString home_;
    std::unique_ptr<QProcess> second_;
    qint64 pid_ = -1; // the program of the action under way
    double longest_ = 0;
    QByteArray failed_;
};

void operatorFigures(const QString& program, const QString& home, quint16 port)
{
    XSession x;
    if (!x.running()) {
        std::printf("longest_stall_ms_operator_actions: n/a (Xvfb or openbox did not start)\n");
        return;
    }
    OperatorActions(x, port, program, onX(environmentFor(home), x), home).run();
}

void startUpAndRest(const QString& program, const QProcessEnvironment& environment, quint16 port, const char* suffix)
{
    Program velmora(program, environment);
    Remote remote(port);
    const StartUp times = startProgram(velmora, remote, true);
    printStartUp(times, suffix);
    printRest(velmora, times, suffix);
}

// Fifty racks whose carts play stereo files of two seconds, offscreen and on X.
void stereoFigures(const QString& program, const QString& home, quint16 port)
{
    startUpAndRest(program, environmentFor(home), port, "_stereo");
    XSession x;
    if (!x.running()) {
        std::printf("all_carts_ready_ms_50_racks_stereo_x: n/a (Xvfb or openbox did not start)\n");
        return;
    }
    startUpAndRest(program, onX(environmentFor(home), x), port, "_stereo_x");
}

// VELMORA_BENCH_ONLY="x,operator" takes only those groups of figures, for
// looking into one of them; a full run (and `make bench`) takes them all.
bool wanted(const char* group)
{
    const QByteArray only = qgetenv("VELMORA_BENCH_ONLY");
    return only.isEmpty() || only.split(',').contains(group);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && QByteArray(argv[1]) == "--setup-played")
        return writePlayedHome(argc, argv, quint16(QByteArray(argv[2]).toUInt()));
    if (argc >= 3 && QByteArray(argv[1]) == "--setup-operator")
        return writeOperatorHome(argc, argv, quint16(QByteArray(argv[2]).toUInt()));
    if (argc >= 3 && QByteArray(argv[1]) == "--setup-stereo")
        return writeStereoHome(argc, argv, quint16(QByteArray(argv[2]).toUInt()));
    if (argc >= 2 && QByteArray(argv[1]) == "--devices")
        return Devices::printListed(argc, argv);
    if (argc >= 2 && QByteArray(argv[1]) == "--named-device")
        return NamedDevice::printFirstPlays(argc, argv);
    // Each figure shows as it is taken, also through a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication application(argc, argv);
    BenchClock::start();
    const QString program = argc >= 2 ? QString::fromLocal8Bit(argv[1])
                                      : QCoreApplication::applicationDirPath() + QStringLiteral("/velmora");
    QTemporaryDir played;
    QTemporaryDir operating;
    QTemporaryDir stereo;
    const quint16 port = freePort();
    if (!runSetup(environmentFor(played.path()), "--setup-played", port)
        || !runSetup(environmentFor(operating.path()), "--setup-operator", port)
        || (wanted("stereo") && !runSetup(environmentFor(stereo.path()), "--setup-stereo", port))) {
        std::printf("setup_failed: 1\n");
        return 1;
    }
    if (wanted("offscreen") && offscreenFigures(program, played.path(), port) != 0)
        return 1;
    if (wanted("noserver"))
        noServerFigures(program, played.path(), port);
    if (wanted("x"))
        xFigures(program, played.path(), port);
    if (wanted("stereo"))
        stereoFigures(program, stereo.path(), port);
    if (wanted("lists"))
        Lists::memoryFigures(program, environmentFor(operating.path()), operating.path(), port);
    if (wanted("operator"))
        operatorFigures(program, operating.path(), port);
    if (wanted("devices"))
        Devices::compare(environmentFor(played.path()));
    if (wanted("nameddevice"))
        NamedDevice::compare(environmentFor(played.path()));
    return 0;
}
