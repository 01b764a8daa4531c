// Figures of the real program under load: fifty racks of seventy-five carts
// with sound files, opened headless by the program itself under an open-file
// limit of 1,024, triggered through the remote port and heard on the null
// sink's monitor; the GUI thread is stalled through the program's test hook
// (VELMORA_TEST_HOOKS=1, SIGUSR2). Run under scripts/with-sound-server (its
// sink velmora_null):
//     scripts/with-sound-server build/bench_live [build/velmora]
// Prints `name: value` lines.
#include "app/app.h"
#include "cart/cartclass.h"
#include "platform/ui/keyboardstate.h"
#include "platform/ui/messageboxes.h"
#include "rack/rackwindow.h"
#include "../../tests/support/wavwriter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Racks = 50;
constexpr int Carts = 75;
constexpr int Rate = 48000;
constexpr int FdLimit = 1024;
constexpr int StallRack = Racks - 2;
constexpr int StallVoices = 16;
constexpr int ToneMs = 3000;
// The monitor's times come from when its chunks arrive; a chunk the sink
// rendered at once (after a rewind) places its first samples up to a chunk
// before the moment they were made. Looked for from this long before the
// trigger, a start is not missed; it then counts as heard at once.
constexpr double MonitorSlackMs = 10;
const QString Sink = QStringLiteral("velmora_null");

class SilentMessages : public MessageBoxes {
public:
    void Show(const QString&) override {}
    Answer Ask(const QString&, const QString&, const QString&, const QString&) override { return Answer::Cancel; }
};

class NoKeys : public KeyboardState {
public:
    bool isAKeyDown() const override { return false; }
    bool isShiftDown() const override { return false; }
    bool isControlDown() const override { return false; }
};

QString soundFile(const QString& home, int cart)
{
    return home + QStringLiteral("/sounds/s%1.wav").arg(cart);
}

QString impulseFile(const QString& home, int k)
{
    return home + QStringLiteral("/sounds/impulse%1.wav").arg(k);
}

// 75 tones of three seconds, and three impulses of distinct height for the start skew.
void writeSounds(const QString& home)
{
    QDir().mkpath(home + QStringLiteral("/sounds"));
    for (int c = 0; c < Carts; ++c)
        WavWriter::write(soundFile(home, c), Rate, 1,
                         WavWriter::sine(Rate, 1, Rate / 1000 * ToneMs, 300.0 + 10 * c, 0.3));
    for (int k = 0; k < 3; ++k) {
        std::vector<float> samples(size_t(Rate / 5), 0.0f);
        samples[0] = 0.1f * float(1 << k);
        WavWriter::write(impulseFile(home, k), Rate, 1, samples);
    }
}

// In a child with HOME set: the program's own code writes the racks and the
// preferences, as a user's earlier run would have left them.
int setUp(int argc, char** argv, quint16 port)
{
    QApplication application(argc, argv);
    const QString home = QDir::homePath();
    writeSounds(home);
    SilentMessages messages;
    NoKeys keys;
    App velmora(&messages, &keys);
    velmora.SetWorkingFolders();
    velmora.CheckForRacksFolder();
    velmora.CheckForBackupRacksFolder();
    velmora.ReadPrefs();
    velmora.numRacks = Racks;
    for (int r = 0; r < Racks; ++r) {
        velmora.OpenRack(r);
        RackWindow* rack = velmora.racks[r];
        for (int c = 0; c < Carts; ++c) {
            const bool impulse = r == 0 && c < 3;
            rack->cart[c]->file = impulse ? impulseFile(home, c) : soundFile(home, c);
            rack->cart[c]->title = QStringLiteral("r%1c%2").arg(r).arg(c);
        }
        rack->FileSaveRack();
        velmora.rackAutoOpen[r] = true;
    }
    velmora.prefsRemotePortNumber = port;
    velmora.WritePrefs();
    for (RackWindow*& rack : velmora.racks) {
        delete rack;
        rack = nullptr;
    }
    return 0;
}

// A port nothing listens on now: the machine may run another copy of the program.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::Any, 0);
    return probe.serverPort();
}

double now(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

qint64 cpuTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : 0;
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

void wait(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

double idleCpuPercent(qint64 pid, int ms)
{
    const qint64 before = cpuTicks(pid);
    wait(ms);
    return 100.0 * double(cpuTicks(pid) - before) / double(sysconf(_SC_CLK_TCK)) / (ms / 1000.0);
}

// The null sink's monitor, each sample with the moment it arrived.
class Monitor {
public:
    Monitor(const QElapsedTimer& clock) : clock_(clock)
    {
        QObject::connect(&parec_, &QProcess::readyReadStandardOutput, [this] { take(); });
        parec_.start(QStringLiteral("parec"), {QStringLiteral("-d"), Sink + QStringLiteral(".monitor"),
                                               QStringLiteral("--raw"), QStringLiteral("--format=float32le"),
                                               QStringLiteral("--channels=1"), QStringLiteral("--rate=48000"),
                                               QStringLiteral("--latency-msec=2")});
        parec_.waitForStarted(5000);
    }
    ~Monitor()
    {
        parec_.terminate();
        parec_.waitForFinished(3000);
    }
    // The wall time (ms) of the first sample above `level` heard after `from`; -1 if none.
    double onsetAfter(double from, float level = 0.05f) const
    {
        for (size_t i = 0; i < samples_.size(); ++i)
            if (std::fabs(samples_[i]) > level && timeOf(i) >= from)
                return timeOf(i);
        return -1;
    }
    // Runs of at least `frames` samples at or below `level` heard in [from, to).
    int gapsBetween(double from, double to, int frames, float level) const
    {
        int gaps = 0;
        int quiet = 0;
        for (size_t i = 0; i < samples_.size(); ++i) {
            if (timeOf(i) < from || timeOf(i) >= to)
                continue;
            quiet = std::fabs(samples_[i]) > level ? 0 : quiet + 1;
            if (quiet == frames)
                ++gaps;
        }
        return gaps;
    }
    // Indices of the samples above `level` heard in [from, to).
    std::vector<size_t> loudBetween(double from, double to, float level) const
    {
        std::vector<size_t> found;
        for (size_t i = 0; i < samples_.size(); ++i)
            if (std::fabs(samples_[i]) > level && timeOf(i) >= from && timeOf(i) < to)
                found.push_back(i);
        return found;
    }

private:
    void take()
    {
        const QByteArray bytes = pending_ + parec_.readAllStandardOutput();
        const qsizetype whole = bytes.size() / 4 * 4;
        const auto* floats = reinterpret_cast<const float*>(bytes.constData());
        samples_.insert(samples_.end(), floats, floats + whole / 4);
        pending_ = bytes.mid(whole);
        arrivals_.push_back({samples_.size(), now(clock_)});
    }
    double timeOf(size_t i) const
    {
        const auto chunk = std::upper_bound(arrivals_.begin(), arrivals_.end(), i,
                                            [](size_t index, const Arrival& a) { return index < a.end; });
        if (chunk == arrivals_.end())
            return 1e18;
        return chunk->at - double(chunk->end - i) * 1000.0 / Rate;
    }
    struct Arrival {
        size_t end;
        double at;
    };
    const QElapsedTimer& clock_;
    QProcess parec_;
    QByteArray pending_;
    std::vector<float> samples_;
    std::vector<Arrival> arrivals_;
};

class Remote {
public:
    explicit Remote(quint16 port) : port_(port) {}
    bool connect(int timeoutMs)
    {
        socket_.abort();
        socket_.connectToHost(QStringLiteral("127.0.0.1"), port_);
        if (!socket_.waitForConnected(timeoutMs))
            return false;
        return readUntil("Hello!", timeoutMs);
    }
    bool readUntil(const QByteArray& mark, int timeoutMs)
    {
        QElapsedTimer t;
        t.start();
        while (!received_.contains(mark) && t.elapsed() < timeoutMs) {
            socket_.waitForReadyRead(20);
            received_ += socket_.readAll();
        }
        const bool found = received_.contains(mark);
        last_ = received_;
        received_.clear();
        return found;
    }
    void send(const QByteArray& bytes)
    {
        socket_.write(bytes);
        socket_.flush();
        socket_.waitForBytesWritten(1000);
    }
    static QByteArray play(int rack, int cart)
    {
        return "\x02" + QByteArray::number(rack) + ' ' + QByteArray::number(cart) + '\r';
    }
    // Carts that have a player, from a rack dump of the front rack when that
    // is rack `rackNumber` (0 to 49, as the dump numbers them); -1 while
    // another rack is in front.
    int readyCartsOfRack(int rackNumber)
    {
        send("\x01");
        readUntil("END ", 2000);
        int ready = 0;
        bool named = false;
        for (const QByteArray& line : last_.split('\r')) {
            if (line.startsWith("RACK "))
                named = line.split(' ').value(1) == QByteArray::number(rackNumber);
            if (line.startsWith("CART ") && !line.trimmed().endsWith(" -"))
                ++ready;
        }
        return named ? ready : -1;
    }

private:
    quint16 port_;
    QTcpSocket socket_;
    QByteArray received_;
    QByteArray last_;
};

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::vector<double> triggerTimes(const QElapsedTimer& clock, Monitor& monitor, const std::function<void()>& trigger,
                                 int trials)
{
    std::vector<double> times;
    for (int k = 0; k < trials; ++k) {
        const double asked = now(clock);
        trigger();
        wait(1500);
        const double heard = monitor.onsetAfter(asked - MonitorSlackMs);
        if (heard >= 0)
            times.push_back(std::max(0.0, heard - asked));
        wait(2000);
    }
    return times;
}

double startSkewMaxMs(const QElapsedTimer& clock, Monitor& monitor, Remote& remote, int trials, int& heard)
{
    double worst = 0;
    heard = 0;
    for (int k = 0; k < trials; ++k) {
        const double asked = now(clock);
        remote.send(Remote::play(0, 0) + Remote::play(0, 1) + Remote::play(0, 2));
        wait(400);
        const std::vector<size_t> loud = monitor.loudBetween(asked - MonitorSlackMs, asked + 400, 0.05f);
        if (loud.empty())
            continue;
        ++heard;
        worst = std::max(worst, double(loud.back() - loud.front()) * 1000.0 / Rate);
    }
    return worst;
}

// The program's stderr, kept for the counts its test hook reports.
class ProgramOutput {
public:
    explicit ProgramOutput(QProcess& program) : program_(program)
    {
        QObject::connect(&program_, &QProcess::readyReadStandardError, [this] {
            const QByteArray bytes = program_.readAllStandardError();
            text_ += bytes;
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
        });
    }
    struct Counts {
        qint64 underflows = -1;
        qint64 starved = -1;
    };
    // The engine's counts the stall hook reported last, `when` ("before" or "after") a stall.
    Counts lastStallCounts(const QString& when) const
    {
        const QRegularExpression line(QStringLiteral("stall %1: server underflows (\\d+), starved periods (\\d+)").arg(when));
        Counts counts;
        QRegularExpressionMatchIterator matches = line.globalMatch(QString::fromLocal8Bit(text_));
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            counts = {match.captured(1).toLongLong(), match.captured(2).toLongLong()};
        }
        return counts;
    }

private:
    QProcess& program_;
    QByteArray text_;
};

// Sixteen carts started by one remote write; while they play the GUI thread
// stalls for two seconds. Gaps in what is heard are underruns, whatever their
// cause; the hook also says what the sound server reported meanwhile.
void guiStall(const QElapsedTimer& clock, Monitor& monitor, Remote& remote, qint64 pid, const ProgramOutput& output)
{
    QByteArray plays;
    for (int c = 0; c < StallVoices; ++c)
        plays += Remote::play(StallRack, c);
    const double asked = now(clock);
    remote.send(plays);
    wait(300);
    ::kill(pid_t(pid), SIGUSR2);
    wait(ToneMs + 500);
    const double heard = monitor.onsetAfter(asked - MonitorSlackMs);
    if (heard < 0) {
        std::printf("underruns_16_voices_gui_stall: n/a (not heard)\n");
        return;
    }
    // A millisecond of silence never happens inside sixteen tones that sound.
    const int gaps = monitor.gapsBetween(heard + 20, heard + ToneMs - 50, Rate / 1000, 1e-4f);
    const ProgramOutput::Counts before = output.lastStallCounts(QStringLiteral("before"));
    const ProgramOutput::Counts after = output.lastStallCounts(QStringLiteral("after"));
    std::printf("underruns_16_voices_gui_stall: %d (gaps heard)\n", gaps);
    if (before.underflows < 0 || after.underflows < 0)
        std::printf("server_underflows_16_voices_gui_stall: n/a (the stall hook did not answer)\n");
    else
        std::printf("server_underflows_16_voices_gui_stall: %lld (starved periods %lld)\n",
                    after.underflows - before.underflows, after.starved - before.starved);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && QByteArray(argv[1]) == "--setup")
        return setUp(argc, argv, quint16(QByteArray(argv[2]).toUInt()));
    QCoreApplication application(argc, argv);
    const QString program = argc >= 2 ? QString::fromLocal8Bit(argv[1])
                                      : QCoreApplication::applicationDirPath() + QStringLiteral("/velmora");
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("VELMORA_TEST_HOOKS"), QStringLiteral("1"));

    QProcess setup;
    setup.setProcessEnvironment(environment);
    setup.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const quint16 port = freePort();
    setup.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--setup"), QString::number(port)});
    if (!setup.waitForFinished(600000) || setup.exitCode() != 0) {
        std::printf("setup_failed: 1\n");
        return 1;
    }

    QElapsedTimer clock;
    QProcess velmora;
    velmora.setProcessEnvironment(environment);
    velmora.setStandardOutputFile(QProcess::nullDevice());
    const ProgramOutput output(velmora);
    velmora.setChildProcessModifier([] {
        rlimit limit {};
        getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = std::min<rlim_t>(FdLimit, limit.rlim_max);
        setrlimit(RLIMIT_NOFILE, &limit);
    });
    clock.start();
    velmora.start(program, {});
    velmora.waitForStarted(10000);
    const qint64 pid = velmora.processId();

    Remote remote(port);
    double greeting = -1;
    while (greeting < 0 && now(clock) < 60000 && velmora.state() == QProcess::Running)
        if (remote.connect(200))
            greeting = now(clock);
    std::printf("greeting_ms_50_racks: %.0f\n", greeting);
    double ready = -1;
    while (ready < 0 && now(clock) < 60000 && velmora.state() == QProcess::Running)
        if (remote.readyCartsOfRack(Racks - 1) == Carts)
            ready = now(clock);
    // Racks open one after another, each coming to the front: the last one
    // in front with a player on every cart means every rack is open and ready.
    std::printf("all_carts_ready_ms_50_racks: %.0f (the last rack in front, every cart with a player)\n", ready);
    wait(int(std::max(0.0, 10000 - now(clock))));
    Remote second(port);
    const bool alive = velmora.state() == QProcess::Running && second.connect(2000);
    std::printf("racks_50_survive_fd_limit_%d: %d\n", FdLimit, alive ? 1 : 0);
    if (!alive)
        return 1;
    std::printf("rss_mb_50_racks: %.0f\n", rssMb(pid));
    std::printf("idle_cpu_percent_50_racks_before_play: %.2f\n", idleCpuPercent(pid, 10000));

    Monitor monitor(clock);
    wait(500);
    const std::vector<double> ours = triggerTimes(clock, monitor, [&] { remote.send(Remote::play(Racks - 1, 10)); }, 10);
    const std::vector<double> theirs = triggerTimes(clock, monitor, [&] {
        QProcess::startDetached(QStringLiteral("paplay"), {QStringLiteral("--device=") + Sink, soundFile(home.path(), 10)});
    }, 10);
    std::printf("trigger_to_sound_ms_median: %.1f (%zu of 10 heard)\n", median(ours), ours.size());
    std::printf("paplay_trigger_to_sound_ms_median: %.1f (%zu of 10 heard)\n", median(theirs), theirs.size());
    std::printf("trigger_to_sound_vs_paplay: %.2f\n", median(ours) / median(theirs));
    int heard = 0;
    const double skew = startSkewMaxMs(clock, monitor, remote, 50, heard);
    std::printf("start_skew_ms_max_50_racks: %.1f (%d of 50 heard)\n", skew, heard);
    wait(4000);
    std::printf("idle_cpu_percent_50_racks_after_play: %.2f\n", idleCpuPercent(pid, 10000));
    guiStall(clock, monitor, remote, pid, output);

    velmora.terminate();
    if (!velmora.waitForFinished(30000))
        velmora.kill();
    return 0;
}
