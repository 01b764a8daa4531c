#include "platform/audio/audioengine.h"
#include "platform/audio/audioplayer.h"
#include "platform/audio/pulseoutputbackend.h"
#include "support/wavwriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <vector>

namespace {

void runEventLoopFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// A null sink of the test's own, so that tests changing the default sink's
// volume at the same time cannot change what is recorded.
class PrivateNullSink {
public:
    PrivateNullSink()
    {
        name_ = QStringLiteral("velmora_monitor_test_%1").arg(QCoreApplication::applicationPid());
        QProcess pactl;
        pactl.start(QStringLiteral("pactl"), {QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                              QStringLiteral("sink_name=") + name_});
        if (pactl.waitForFinished(5000) && pactl.exitCode() == 0)
            module_ = QString::fromLatin1(pactl.readAllStandardOutput()).trimmed();
    }
    ~PrivateNullSink()
    {
        if (!module_.isEmpty())
            QProcess::execute(QStringLiteral("pactl"), {QStringLiteral("unload-module"), module_});
    }
    bool loaded() const { return !module_.isEmpty(); }
    QString name() const { return name_; }

private:
    QString name_;
    QString module_;
};

// Whether the system lets a thread of ours take FIFO scheduling.
bool realTimeGranted()
{
    bool granted = false;
    std::thread([&granted] {
        const sched_param parameter{1};
        granted = pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameter) == 0;
    }).join();
    return granted;
}

// The scheduling policy of our thread of that name; -1 when there is none.
int policyOfThread(const QByteArray& name)
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name)
            return sched_getscheduler(pid_t(task.toInt()));
    }
    return -1;
}

} // namespace

// A private null sink on the real sound server and an engine that lists it;
// the test is skipped where there is no server or no recorder.
class AudioPulseSinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty())
            GTEST_SKIP() << "parec or pactl is not installed";
        privateSink = std::make_unique<PrivateNullSink>();
        if (!privateSink->loaded())
            GTEST_SKIP() << "no sound server reachable";
        engine = std::make_unique<AudioEngine>(std::make_unique<PulseOutputBackend>());
        for (int attempt = 0; !listed && attempt < 20; ++attempt) {
            for (const AudioDevice& device : engine->devices())
                listed = listed || device.uid == privateSink->name();
            if (!listed)
                runEventLoopFor(100);
        }
    }

    // The engine goes before the sink it plays to.
    void TearDown() override { engine.reset(); }

    std::unique_ptr<PrivateNullSink> privateSink;
    std::unique_ptr<AudioEngine> engine;
    bool listed = false;
};

// Through the real sound server: a null sink's monitor is recorded while a
// player sounds on the sink. A null sink takes audio in large blocks, so the
// test allows seconds and checks what was heard, not when.
TEST_F(AudioPulseSinkTest, PlayedFileIsHeardOnTheSinkMonitor)
{
    ASSERT_TRUE(listed) << "the sound server lists the test's sink";
    const QString sink = privateSink->name();

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tone.wav"));
    ASSERT_TRUE(WavWriter::write(file, 48000, 2, WavWriter::sine(48000, 2, 2 * 48000, 1000.0, 0.5)));
    AudioPlayer player(file, *engine);
    ASSERT_TRUE(player.setCurrentDevice(sink));
    int finished = 0;
    QObject::connect(&player, &AudioPlayer::finishedPlaying, [&](bool) { ++finished; });

    QProcess recorder;
    recorder.start(QStringLiteral("parec"), {QStringLiteral("-d"), sink + QStringLiteral(".monitor"),
                                             QStringLiteral("--raw"), QStringLiteral("--format=float32le"),
                                             QStringLiteral("--channels=2"), QStringLiteral("--rate=48000")});
    ASSERT_TRUE(recorder.waitForStarted(5000));
    runEventLoopFor(500);
    player.prepareToPlay();
    player.play();
    for (int waited = 0; finished == 0 && waited < 10000; waited += 100)
        runEventLoopFor(100);
    EXPECT_EQ(finished, 1);

    // A null sink hands its audio on in blocks of up to two seconds, and a
    // loaded machine delays them further: record until the whole tone is in.
    QByteArray raw;
    qsizetype loud = 0, crossings = 0;
    const auto count = [&] {
        const auto* samples = reinterpret_cast<const float*>(raw.constData());
        const qsizetype frames = raw.size() / qsizetype(2 * sizeof(float));
        loud = crossings = 0;
        for (qsizetype i = 1; i < frames; ++i) {
            loud += std::fabs(samples[2 * i]) > 0.25f;
            crossings += (samples[2 * i - 2] < 0.0f) != (samples[2 * i] < 0.0f);
        }
    };
    for (int waited = 0; waited < 15000; waited += 250) {
        runEventLoopFor(250);
        raw += recorder.readAllStandardOutput();
        count();
        if (loud > 60000 && crossings >= 3900)
            break;
    }
    recorder.terminate();
    recorder.waitForFinished(5000);

    // Two seconds of a 1 kHz tone: about 1.3 s above half its peak, 4000 zero crossings.
    EXPECT_GT(loud, 48000);
    EXPECT_NEAR(crossings, 4000, 400);
}

// The bed holds its own frame number on the left (a counter), the cart a
// constant on the right only: the first frame of the monitor where the cart
// sounds tells which frame of the bed it was mixed with. The bed's player
// stands at the last frame rendered for the server, so a start mixed behind
// the queue could come no earlier than there.
TEST_F(AudioPulseSinkTest, AStartOverAPlayingCartIsMixedIntoWhatTheServerHasQueued)
{
    ASSERT_TRUE(listed) << "the sound server lists the test's sink";
    const QString sink = privateSink->name();
    QTemporaryDir dir;
    const QString bedFile = dir.filePath(QStringLiteral("bed.wav"));
    const QString cartFile = dir.filePath(QStringLiteral("cart.wav"));
    ASSERT_TRUE(WavWriter::write(bedFile, 48000, 2, WavWriter::counter(2, 4 * 48000)));
    std::vector<float> cartSamples(2 * 48000 / 2);
    for (size_t i = 1; i < cartSamples.size(); i += 2)
        cartSamples[i] = -0.75f;
    ASSERT_TRUE(WavWriter::write(cartFile, 48000, 2, cartSamples));
    AudioPlayer bed(bedFile, *engine);
    AudioPlayer cart(cartFile, *engine);
    ASSERT_TRUE(bed.setCurrentDevice(sink));
    ASSERT_TRUE(cart.setCurrentDevice(sink));
    bed.prepareToPlay();
    cart.prepareToPlay();

    QProcess recorder;
    recorder.start(QStringLiteral("parec"), {QStringLiteral("-d"), sink + QStringLiteral(".monitor"), QStringLiteral("--raw"),
                                             QStringLiteral("--format=float32le"), QStringLiteral("--channels=2"),
                                             QStringLiteral("--rate=48000"), QStringLiteral("--latency-msec=2")});
    ASSERT_TRUE(recorder.waitForStarted(5000));
    // A null sink idle at first has run two seconds ahead: a new stream is
    // read only once the sink's clock is there.
    runEventLoopFor(2500);
    bed.play();
    runEventLoopFor(700);
    const qint64 rendered = std::llround(bed.currentTime() * 48000);
    cart.play();
    QByteArray raw;
    qsizetype heardAt = -1;
    for (int waited = 0; heardAt < 0 && waited < 10000; waited += 100) {
        runEventLoopFor(100);
        raw += recorder.readAllStandardOutput();
        const auto* samples = reinterpret_cast<const float*>(raw.constData());
        for (qsizetype i = 0; heardAt < 0 && i < raw.size() / qsizetype(2 * sizeof(float)); ++i)
            if (samples[2 * i + 1] < -0.5f)
                heardAt = i;
    }
    recorder.terminate();
    recorder.waitForFinished(5000);
    ASSERT_GE(heardAt, 0) << "the cart was heard";
    const auto* samples = reinterpret_cast<const float*>(raw.constData());
    const int bedFrame = WavWriter::counterFrame(samples[2 * heardAt]);
    ASSERT_GE(bedFrame, 0) << "the bed sounds with the cart";
    // The counter repeats every CounterPeriod frames; the two are far closer.
    const qint64 period = WavWriter::CounterPeriod;
    const qint64 behind = ((rendered - bedFrame) % period + period) % period;
    EXPECT_GT(behind, 0) << "bed frame " << bedFrame << " with the cart, " << rendered << " rendered at its start";
    EXPECT_LT(behind, period / 2);
}

// Without a sound server the engine still clocks playback in real time, so
// positions move and the end of the file is reported.
TEST(AudioPulseTest, WithoutServerPlaysToASilentClock)
{
    const QByteArray saved = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/velmora-no-server");
    {
        AudioEngine engine(std::make_unique<PulseOutputBackend>());
        EXPECT_TRUE(engine.devices().isEmpty());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("short.wav"));
        ASSERT_TRUE(WavWriter::write(file, 48000, 2, WavWriter::sine(48000, 2, 48000 / 5, 440.0, 0.5)));
        AudioPlayer player(file, engine);
        int finished = 0;
        QObject::connect(&player, &AudioPlayer::finishedPlaying, [&](bool) { ++finished; });
        player.play();
        for (int waited = 0; finished == 0 && waited < 5000; waited += 50)
            runEventLoopFor(50);
        EXPECT_EQ(finished, 1);
        EXPECT_DOUBLE_EQ(player.currentTime(), 0.2);
    }
    if (saved.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", saved);
}

namespace {

// The sounds of a mono float recording: from a loud sample after at least
// 20 ms without one to the last loud sample before the next such quiet.
struct Sound {
    qsizetype start = 0;
    qsizetype end = 0; // one past the last loud sample
};

std::vector<Sound> sounds(const QByteArray& raw)
{
    const auto* samples = reinterpret_cast<const float*>(raw.constData());
    const qsizetype count = raw.size() / qsizetype(sizeof(float));
    std::vector<Sound> found;
    qsizetype quiet = 48000;
    for (qsizetype i = 0; i < count; ++i) {
        const bool loud = std::fabs(samples[i]) > 0.1f;
        if (loud && quiet >= 960)
            found.push_back({i, i + 1});
        else if (loud && !found.empty())
            found.back().end = i + 1;
        quiet = loud ? 0 : quiet + 1;
    }
    return found;
}

} // namespace

// End to end with the sound server: the position is that of the audio handed
// to the server, so one second after the first sound a one-second cart says
// one second (the one comparison with the wall clock among the tests, since
// the server's latency is what it pins: it allows the whole second), and a
// press once its end is reported plays the whole sound again.
TEST_F(AudioPulseSinkTest, AOneSecondCartPressedAgainAfterItsEndPlaysAgain)
{
    ASSERT_TRUE(listed);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("second.wav"));
    ASSERT_TRUE(WavWriter::write(file, 48000, 1, WavWriter::sine(48000, 1, 48000, 440.0, 0.5)));
    AudioPlayer player(file, *engine);
    ASSERT_TRUE(player.setCurrentDevice(privateSink->name()));
    int finished = 0;
    QObject::connect(&player, &AudioPlayer::finishedPlaying, [&](bool) { ++finished; });

    QProcess recorder;
    // Read as it comes: a recorder left blocked on its pipe loses what the monitor gives meanwhile.
    QByteArray raw;
    QObject::connect(&recorder, &QProcess::readyReadStandardOutput, [&] { raw += recorder.readAllStandardOutput(); });
    recorder.start(QStringLiteral("parec"),
                   {QStringLiteral("-d"), privateSink->name() + QStringLiteral(".monitor"), QStringLiteral("--raw"),
                    QStringLiteral("--format=float32le"), QStringLiteral("--channels=1"),
                    QStringLiteral("--rate=48000"), QStringLiteral("--latency-msec=10")});
    ASSERT_TRUE(recorder.waitForStarted(5000));
    // As in the program, the output opens well before the first play: an idle
    // null sink renders two seconds ahead before it follows a stream's latency.
    runEventLoopFor(2500);
    QElapsedTimer clock;
    player.play();
    clock.start();
    while (player.currentTime() <= 0.0 && clock.elapsed() < 2000)
        runEventLoopFor(1);
    const qint64 firstSound = clock.elapsed();
    runEventLoopFor(int(std::max<qint64>(0, firstSound + 1000 - clock.elapsed())));
    EXPECT_EQ(qint64(std::trunc(player.currentTime())), 1)
        << "elapsed one second after the first sound; position " << player.currentTime() << " s, "
        << engine->serverUnderflows() << " underflows, " << engine->underruns() << " starved periods";
    for (int waited = 0; finished < 1 && waited < 5000; waited += 50)
        runEventLoopFor(50);
    ASSERT_EQ(finished, 1) << "the end is reported";
    // Pressed again once the monitor, too, has gone quiet after the first
    // sound, so that the recording keeps the two apart.
    const auto firstSoundOver = [&] {
        const std::vector<Sound> heard = sounds(raw);
        return !heard.empty() && raw.size() / qsizetype(sizeof(float)) - heard.back().end >= 960;
    };
    for (int waited = 0; !firstSoundOver() && waited < 10000; waited += 50)
        runEventLoopFor(50);
    ASSERT_TRUE(firstSoundOver()) << "the first sound ends on the monitor";
    player.setCurrentTime(0.0);
    player.play();
    EXPECT_TRUE(player.isPlaying());
    for (int waited = 0; finished < 2 && waited < 5000; waited += 50)
        runEventLoopFor(50);
    EXPECT_EQ(finished, 2);

    std::vector<Sound> found;
    for (int waited = 0; waited < 10000 && found.size() < 2; waited += 250) {
        runEventLoopFor(250);
        found = sounds(raw);
    }
    runEventLoopFor(500);
    recorder.terminate();
    recorder.waitForFinished(5000);
    found = sounds(raw);
    ASSERT_EQ(found.size(), 2u) << "two sounds on the monitor";
    // Counted in the recording's samples: each press sounds the whole second,
    // apart (a replay cutting in would join the two or shorten the first).
    for (const Sound& sound : found)
        EXPECT_NEAR(double(sound.end - sound.start) / 48000.0, 1.0, 0.02) << "from sample " << sound.start;
}

// The thread that renders for the sound server asks for real-time scheduling,
// and has it wherever the system grants it.
TEST(AudioPulseTest, SoundIsRenderedAtRealTimePriorityWhereGranted)
{
    if (!realTimeGranted())
        GTEST_SKIP() << "real-time scheduling is not granted here";
    AudioEngine engine(std::make_unique<PulseOutputBackend>());
    for (int attempt = 0; engine.devices().isEmpty() && attempt < 20; ++attempt)
        runEventLoopFor(100);
    if (engine.devices().isEmpty())
        GTEST_SKIP() << "no sound server reachable";
    for (int attempt = 0; policyOfThread("velmora-audio") != SCHED_FIFO && attempt < 50; ++attempt)
        runEventLoopFor(100);
    EXPECT_EQ(policyOfThread("velmora-audio"), SCHED_FIFO);
}
