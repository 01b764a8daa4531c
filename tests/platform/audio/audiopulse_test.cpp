#include "platform/audio/audioengine.h"
#include "platform/audio/audioplayer.h"
#include "platform/audio/pulseoutputbackend.h"
#include "support/wavwriter.h"

#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>

namespace {

void runEventLoopFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

// Through the real sound server: a null sink's monitor is recorded while a
// player sounds on the sink. A null sink takes audio in large blocks, so the
// test allows seconds and checks what was heard, not when.
TEST(AudioPulseTest, PlayedFileIsHeardOnTheSinkMonitor)
{
#if defined(__SANITIZE_ADDRESS__)
    // Instrumented decoding, many tests at once and a real-time deadline: what
    // is heard then says more about the machine than about the engine.
    GTEST_SKIP() << "real-time content check is left to the uninstrumented build";
#endif
    AudioEngine engine(std::make_unique<PulseOutputBackend>());
    QList<AudioDevice> devices = engine.devices();
    for (int attempt = 0; devices.isEmpty() && attempt < 20; ++attempt) {
        runEventLoopFor(100);
        devices = engine.devices();
    }
    if (devices.isEmpty())
        GTEST_SKIP() << "no sound server reachable";
    if (QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty())
        GTEST_SKIP() << "parec is not installed";
    QString sink = devices.first().uid;
    for (const AudioDevice& device : devices)
        if (device.uid == QStringLiteral("velmora_null"))
            sink = device.uid;

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tone.wav"));
    ASSERT_TRUE(WavWriter::write(file, 48000, 2, WavWriter::sine(48000, 2, 2 * 48000, 1000.0, 0.5)));
    AudioPlayer player(file, engine);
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
