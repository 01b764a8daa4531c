// Figures of the audio engine: trigger latency, start skew, mixing and tempo
// cost, memory of idle players, rack preparation time, decoding speed, the cost of loaded racks, and
// underruns while the GUI thread stalls. Each is taken the way it can fail:
// memory as the process's resident size, preparation from fresh files through
// the loader's path, decoding against ffmpeg's own time, underruns as the
// sound server reports them.
#include "../../tests/support/wavwriter.h"
#include "platform/audio/audiodecoder.h"
#include "platform/audio/audioengine.h"
#include "platform/audio/audioplayer.h"
#include "platform/audio/offlineoutputbackend.h"
#include "platform/audio/pulseoutputbackend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Rate = 48000;
constexpr int Period = 256;

// The temporary directory is deleted with this object, so it has to outlive every player that
// reads these files.
struct Files {
    QTemporaryDir dir;
    QString counter, minute, halfMinute, halfMinuteMp3, fiveMinuteMp3;
    // Ends up true only when ffmpeg was found and both MP3 files were encoded; the MP3 paths may
    // be used only then.
    bool haveFfmpeg = false;
};

// Counts only the calling thread's CPU time, so work the engine does on other threads stays out of
// the figure.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

std::unique_ptr<AudioEngine> offlineEngine()
{
    return std::make_unique<AudioEngine>(std::make_unique<OfflineOutputBackend>(Rate), Period);
}

std::vector<float> render(AudioEngine& engine, int frames, const QString& device = QString())
{
    std::vector<float> out(2 * size_t(frames));
    engine.renderOffline(device, out.data(), frames);
    return out;
}

// Looks at the left channel alone and compares with exact zero. With 0, 0, 0, 0, 0.2, 0.2 in the
// buffer it returns frame 2; a silent buffer gives -1.
int firstSoundingFrame(const std::vector<float>& out)
{
    for (size_t i = 0; i < out.size() / 2; ++i)
        if (out[2 * i] != 0.0f)
            return int(i);
    return -1;
}

bool encodeMp3(const QString& wav, const QString& mp3)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-i", wav, "-codec:a", "libmp3lame", "-b:a", "192k", mp3});
    return ffmpeg.waitForFinished(600000) && ffmpeg.exitCode() == 0;
}

void makeFiles(Files& files)
{
    const auto at = [&](const char* name) { return files.dir.filePath(QString::fromLatin1(name)); };
    files.counter = at("counter.wav");
    WavWriter::write(files.counter, Rate, 2, WavWriter::counter(2, Rate));
    files.minute = at("minute.wav");
    WavWriter::write(files.minute, Rate, 2, WavWriter::sine(Rate, 2, 60 * Rate, 440.0, 0.3));
    files.halfMinute = at("half.wav");
    WavWriter::write(files.halfMinute, Rate, 2, WavWriter::sine(Rate, 2, 30 * Rate, 440.0, 0.3));
    files.haveFfmpeg = !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty();
    if (!files.haveFfmpeg)
        return;
    files.halfMinuteMp3 = at("half.mp3");
    files.fiveMinuteMp3 = at("five.mp3");
    const QString fiveWav = at("five.wav");
    WavWriter::write(fiveWav, Rate, 2, WavWriter::sine(Rate, 2, 300 * Rate, 440.0, 0.3));
    files.haveFfmpeg = encodeMp3(files.halfMinute, files.halfMinuteMp3) && encodeMp3(fiveWav, files.fiveMinuteMp3);
}

// Renders one period before the trigger, then reports where in the next 256 frames the sound
// begins: 0 is the first possible frame, and -1 means the whole period stayed silent.
void triggerLatency(const Files& files)
{
    auto engine = offlineEngine();
    AudioPlayer player(files.counter, *engine);
    player.prepareToPlay();
    render(*engine, Period);
    player.play();
    std::printf("trigger_latency_frames: %d\n", firstSoundingFrame(render(*engine, Period)));
}

void startSkew(const Files& files)
{
    auto engine = offlineEngine();
    AudioPlayer first(files.counter, *engine), second(files.counter, *engine);
    first.setCurrentDevice(QStringLiteral("offline-a"));
    second.setCurrentDevice(QStringLiteral("offline-b"));
    first.prepareToPlay();
    second.prepareToPlay();
    render(*engine, Period, QStringLiteral("offline-a"));
    render(*engine, Period, QStringLiteral("offline-b"));
    first.play();
    second.play();
    // Both plays were issued before either device renders again, so the two indexes count from the
    // same point; onsets at frames 3 and 8 print a skew of 5.
    const int a = firstSoundingFrame(render(*engine, Period, QStringLiteral("offline-a")));
    const int b = firstSoundingFrame(render(*engine, Period, QStringLiteral("offline-b")));
    std::printf("start_skew_frames: %d\n", std::abs(a - b));
}

// CPU time of the rendering thread per second of audio and per voice, in percent.
double mixCost(const QString& file, int voices, double rate, int seconds)
{
    auto engine = offlineEngine();
    std::vector<std::unique_ptr<AudioPlayer>> players;
    for (int i = 0; i < voices; ++i) {
        players.push_back(std::make_unique<AudioPlayer>(file, *engine));
        players.back()->setRate(rate);
        // The voices' volumes add up to 1 whatever their number: 32 voices get 0.03125 each.
        players.back()->setVolume(1.0 / voices);
        players.back()->play();
    }
    std::vector<float> out(2 * Period);
    // The first period is rendered before the clock is read, which keeps the players' start out of
    // the measured time.
    render(*engine, Period);
    const double start = threadSeconds();
    // Renders whole periods: 60 seconds are 2,880,000 frames, or exactly 11,250 periods. A length
    // that is no multiple of 256 would be rounded up.
    for (int done = 0; done < seconds * Rate; done += Period)
        engine->renderOffline(QString(), out.data(), Period);
    // With 1.92 CPU seconds for 60 seconds of 32 voices, this gives 100 * 1.92 / 60 / 32 = 0.1.
    return 100.0 * (threadSeconds() - start) / seconds / voices;
}

// Takes the number from the kernel's VmRSS line: "VmRSS:   20480 kB" loses its six-character label
// and gives 20480. An unreadable file or a missing line gives 0.
double residentKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble();
    return 0;
}

// The resident memory a loaded idle cart's player adds to the process.
void idleMemory(const Files& files)
{
    constexpr int players = 750;
    auto engine = offlineEngine();
    // The first render comes before the baseline, so what the engine allocates for it is not
    // charged to the players.
    render(*engine, Period);
    const double before = residentKib();
    std::vector<std::unique_ptr<AudioPlayer>> loaded;
    for (int i = 0; i < players; ++i) {
        loaded.push_back(std::make_unique<AudioPlayer>(files.halfMinute, *engine));
        loaded.back()->prepareToPlay();
    }
    render(*engine, Period);
    std::printf("idle_player_kib: %.1f\n", (residentKib() - before) / players);
}

// Fresh files of a realistic length, out of the page cache, as after a reboot.
QStringList freshFiles(const QTemporaryDir& dir, int count)
{
    QStringList made;
    const std::vector<float> samples = WavWriter::sine(Rate, 2, 20 * Rate, 440.0, 0.3);
    for (int i = 0; i < count; ++i) {
        const QString file = dir.filePath(QStringLiteral("fresh%1.wav").arg(i));
        WavWriter::write(file, Rate, 2, samples);
        const int fd = ::open(file.toLocal8Bit().constData(), O_RDONLY);
        if (fd >= 0) {
            // Only clean pages can be dropped from the cache, so the data must reach the disk
            // before the advice below; a length of 0 there covers the file to its end.
            fdatasync(fd);
            posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
        }
        made << file;
    }
    return made;
}

// A rack of 75 carts the way the rack loader opens it: every file prepared on
// worker threads at once, the players then made in rack order.
void rackPrepare()
{
    // Declared first and so destroyed last: the files stay on disk until the players and the
    // engine are gone.
    QTemporaryDir dir;
    const QStringList files = freshFiles(dir, 75);
    auto engine = offlineEngine();
    // Only its address is used, and isPreparing() below has to be given the same one as prepare().
    const int owner = 0;
    QElapsedTimer timer;
    timer.start();
    for (const QString& file : files)
        engine->prepare(file, &owner);
    std::vector<std::unique_ptr<AudioPlayer>> players;
    for (const QString& file : files) {
        // Polls in rack order: a file that is ready early still waits its turn, and a file already
        // done costs no sleep.
        while (engine->isPreparing(file, &owner))
            QThread::usleep(100);
        players.push_back(std::make_unique<AudioPlayer>(file, *engine));
        players.back()->prepareToPlay();
    }
    const bool allPrepared = std::all_of(players.begin(), players.end(), [](const auto& p) { return p->isPrepared(); });
    std::printf("rack_prepare_ms: %lld%s\n", timer.elapsed(), allPrepared ? "" : " (not all prepared)");
}

// ffmpeg's own decoding time, without its process start: its -benchmark rtime,
// which it reports at the info level.
double ffmpegDecodeSeconds(const QString& file)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-hide_banner", "-nostdin", "-nostats", "-benchmark", "-i", file, "-f", "null", "-"});
    ffmpeg.waitForFinished(600000);
    const QByteArray text = ffmpeg.readAllStandardOutput() + ffmpeg.readAllStandardError();
    const qsizetype at = text.indexOf("rtime=");
    // From "rtime=0.250s" it takes the text between "=" and the next "s", 0.250. Without that
    // label it returns -1, which the caller discards.
    return at < 0 ? -1.0 : text.mid(at + 6, text.indexOf('s', at + 6) - at - 6).toDouble();
}

double ourDecodeSeconds(const QString& file)
{
    QElapsedTimer timer;
    timer.start();
    AudioDecoder decoder;
    decoder.open(file, Rate);
    std::vector<float> block(2 * 4096);
    while (decoder.read(block.data(), 4096) > 0) {
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

// The best of three runs each, so that a busy machine does not decide the ratio.
void decodeSpeed(const Files& files)
{
    if (!files.haveFfmpeg) {
        std::printf("decode_speed_vs_ffmpeg: n/a (ffmpeg is missing)\n");
        return;
    }
    // 1e9 seconds stands for no result yet. The first real time replaces it through std::min, so
    // `theirs` still at 1e9 after the loop means that no ffmpeg run gave one.
    double ours = 1e9, theirs = 1e9;
    for (int run = 0; run < 3; ++run) {
        ours = std::min(ours, ourDecodeSeconds(files.fiveMinuteMp3));
        const double taken = ffmpegDecodeSeconds(files.fiveMinuteMp3);
        // A run without a usable time leaves the best so far alone; -1 would otherwise win every
        // std::min.
        theirs = taken > 0 ? std::min(theirs, taken) : theirs;
    }
    // With 0.5 s for ffmpeg and 0.25 s here the ratio is 2.00, so above 1 means faster than
    // ffmpeg.
    if (theirs == 1e9)
        std::printf("decode_speed_vs_ffmpeg: n/a (ffmpeg gave no benchmark time)\n");
    else
        std::printf("decode_speed_vs_ffmpeg: %.2f\n", theirs / ours);
}

// Sums the CPU time of all threads, unlike threadSeconds(), since the main thread only sleeps
// while the cart plays.
double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The whole process's CPU, in percent of a core, while one cart plays among
// fifty racks of loaded ones, on the sound server as the program plays.
void loadedRacksCost()
{
    constexpr int carts = 50 * 75;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("eight.wav"));
    // The eight-second tone outlasts the 300 ms of start-up and the 3 s measured after it, so the
    // cart plays throughout.
    WavWriter::write(file, Rate, 2, WavWriter::sine(Rate, 2, 8 * Rate, 440.0, 0.3));
    AudioEngine engine(std::make_unique<PulseOutputBackend>(), Period);
    std::vector<std::unique_ptr<AudioPlayer>> loaded;
    for (int i = 0; i < carts; ++i) {
        loaded.push_back(std::make_unique<AudioPlayer>(file, engine));
        loaded.back()->prepareToPlay();
    }
    QThread::msleep(500);
    loaded.front()->setVolume(0.01);
    loaded.front()->play();
    QThread::msleep(300);
    const double start = processSeconds();
    QThread::msleep(3000);
    // The main thread slept meanwhile, so the time belongs to the other threads: 0.06 CPU seconds
    // in 3 s print 2.0.
    std::printf("one_playing_among_50_racks_cpu_percent: %.1f\n", 100.0 * (processSeconds() - start) / 3.0);
}

void guiStall(const Files& files)
{
    AudioEngine engine(std::make_unique<PulseOutputBackend>(), Period);
    std::vector<std::unique_ptr<AudioPlayer>> players;
    for (int i = 0; i < 8; ++i) {
        players.push_back(std::make_unique<AudioPlayer>(files.minute, engine));
        players.back()->setVolume(0.01);
        players.back()->prepareToPlay();
    }
    QThread::msleep(300);
    for (auto& player : players)
        player->play();
    QThread::msleep(300);
    // Both counters are read before and after the stall, so their difference keeps out anything
    // counted while the players were starting.
    const quint64 before = engine.serverUnderflows();
    const quint64 starvedBefore = engine.underruns();
    QThread::msleep(2000); // the GUI thread blocks: no events, no commands
    std::printf("underruns_during_gui_stall: %llu%s\n", static_cast<unsigned long long>(engine.serverUnderflows() - before),
                engine.devices().isEmpty() ? " (silent real-time output: no sound server)" : "");
    std::printf("starved_periods_during_gui_stall: %llu\n",
                static_cast<unsigned long long>(engine.underruns() - starvedBefore));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    Files files;
    makeFiles(files);
    triggerLatency(files);
    startSkew(files);
    std::printf("mix_cpu_percent_per_voice: %.3f\n", mixCost(files.minute, 32, 1.0, 60));
    // At rate 1.1, 20 seconds of output use up 22 seconds of the file, well inside its minute.
    std::printf("tempo_cpu_percent_per_voice: %.3f\n", mixCost(files.minute, 8, 1.1, 20));
    idleMemory(files);
    rackPrepare();
    decodeSpeed(files);
    loadedRacksCost();
    guiStall(files);
    return 0;
}
