/*
 * Plays a playlist through the real audio engine into a temporary null sink and judges the sound
 * recorded from the sink's monitor. SinkPlayerFactory gives the window players bound to that sink,
 * the window drives them through the PlaylistPlayer interface, and parec delivers raw floats that
 * the test examines in 100 ms blocks. The order matters: the sink must be loaded before the engine
 * can list it, and the recorder must be running before Play is pressed, or the first tone would be
 * cut.
 */
#include "platform/audio/audioengine.h"
#include "platform/audio/audioplayer.h"
#include "platform/audio/pulseoutputbackend.h"
#include "playlisttestsupport.h"
#include "support/tonestrength.h"
#include "support/wavwriter.h"

#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <cmath>
#include <numbers>

namespace {

void runEventLoopFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// An entry's player on the real engine and sound server, sent to one sink.
class SinkPlayer : public PlaylistPlayer {
public:
    SinkPlayer(const QString& file, AudioEngine& engine, QString sink) : player_(file, engine), sink_(std::move(sink))
    {
        player_.setCurrentDevice(sink_);
        player_.prepareToPlay();
        // The natural end of the file reaches IsDone() through this signal. Capturing `this` holds
        // because player_ is a member and the connection ends with it.
        QObject::connect(&player_, &AudioPlayer::finishedPlaying, [this](bool) { done_ = true; });
    }
    double Duration() const override { return player_.duration(); }
    double time() const override { return player_.currentTime(); }
    void setTime(double seconds) override
    {
        player_.setCurrentTime(seconds);
        if (seconds >= Duration()) {
            player_.pause();
            done_ = true;
        }
    }
    // The playlist's full level of 255 becomes 255 / 256, about 0.996, so the gain stays just
    // under 1.
    void setVolume(double level) override { player_.setVolume(level / 256.0); }
    // Only remembered here; Play() does the seek, so a running player is not moved by a new start
    // time.
    void setPlaybackStartTime(double seconds) override { start_ = seconds; }
    void Play(const QString&, bool, bool) override
    {
        player_.setCurrentTime(start_);
        player_.setNumberOfLoops(0);
        done_ = false;
        player_.play();
    }
    // Unlike Play() it does not seek, so the sound goes on from where Stop() paused it.
    void ResumePlay(const QString&, bool) override
    {
        done_ = false;
        player_.play();
    }
    void Stop() override { player_.pause(); }
    void GoToBeginning() override { player_.setCurrentTime(0); }
    bool IsDone() const override { return done_; }
    bool IsPlaying() const override { return player_.isPlaying(); }
    void Poll() override {}
    // The requested device is ignored, as following it would send the sound past the recorded
    // sink.
    void Route(const QString&, qint64, qint64) override { player_.setCurrentDevice(sink_); }

private:
    AudioPlayer player_;
    QString sink_;
    double start_ = 0;
    bool done_ = false;
};

// Players on `engine`, each sent to the sink.
class SinkPlayerFactory : public PlaylistPlayerFactory {
public:
    SinkPlayerFactory(AudioEngine& engine, QString sink) : engine_(engine), sink_(std::move(sink)) {}
    std::shared_ptr<PlaylistPlayer> make(const QString& file) const override
    {
        return std::make_shared<SinkPlayer>(file, engine_, sink_);
    }

private:
    AudioEngine& engine_;
    QString sink_;
};

// Owns a null sink for the life of the object. If loading fails, module_ stays empty, which
// loaded() reports and the destructor takes as nothing to unload.
class PrivateSink {
public:
    PrivateSink()
    {
        name_ = QStringLiteral("velmora_playlist_test_%1").arg(QCoreApplication::applicationPid());
        QProcess pactl;
        pactl.start(QStringLiteral("pactl"), {QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                              QStringLiteral("sink_name=") + name_});
        // pactl prints the index of the module it loaded, which unload-module needs later;
        // trimmed() drops the line end.
        if (pactl.waitForFinished(5000) && pactl.exitCode() == 0)
            module_ = QString::fromLatin1(pactl.readAllStandardOutput()).trimmed();
    }
    ~PrivateSink()
    {
        if (!module_.isEmpty())
            QProcess::execute(QStringLiteral("pactl"), {QStringLiteral("unload-module"), module_});
    }
    bool loaded() const { return !module_.isEmpty(); }
    QString name() const { return name_; }

private:
    QString name_, module_;
};

class PlaylistSoundTest : public PlaylistTest {};

// Three 4 s tones with a 2 s cross-fade, through the sound server's null
// sink: its monitor is recorded and every tone must be heard, neighbours
// overlapping during the fades, with no silence between them and nothing
// above full scale.
TEST_F(PlaylistSoundTest, ACrossFadingPlaylistIsHeardWithoutGapsOrClipping)
{
    if (QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty())
        GTEST_SKIP() << "parec or pactl is not installed";
    PrivateSink sink;
    if (!sink.loaded())
        GTEST_SKIP() << "no sound server reachable";
    AudioEngine engine(std::make_unique<PulseOutputBackend>());
    bool listed = false;
    // The sink may show up in the engine's list with a delay, so it is polled for about 2 s, 20
    // times 100 ms.
    for (int attempt = 0; !listed && attempt < 20; ++attempt) {
        for (const AudioDevice& device : engine.devices())
            listed = listed || device.uid == sink.name();
        if (!listed)
            runEventLoopFor(100);
    }
    ASSERT_TRUE(listed);

    constexpr int rate = 48000;
    // These make 44, 66 and 99 whole cycles in a 100 ms block, which keeps them orthogonal over
    // each block.
    const double tones[] = {440.0, 660.0, 990.0};
    QStringList files;
    for (double f : tones) {
        const QString file = home() + QStringLiteral("/tone%1.wav").arg(int(f));
        // Each file has 4 * 48000 = 192000 frames. At amplitude 0.45, two tones overlapping at
        // full level reach at most 0.9, so a correct cross-fade stays below full scale.
        ASSERT_TRUE(WavWriter::write(file, rate, 2, WavWriter::sine(rate, 2, 4 * rate, f, 0.45)));
        files << file;
    }
    const SinkPlayerFactory sinkPlayers(engine, sink.name());
    application->setPlaylistPlayerFactory(&sinkPlayers);
    delete window.data();
    window = new PlayListWindow;
    for (const QString& f : files)
        window->AddFile(f, QFileInfo(f).fileName(), 0, 0);
    window->EditCrossFade->setText(QStringLiteral("2"));

    QProcess recorder;
    recorder.start(QStringLiteral("parec"), {QStringLiteral("-d"), sink.name() + QStringLiteral(".monitor"),
                                             QStringLiteral("--raw"), QStringLiteral("--format=float32le"),
                                             QStringLiteral("--channels=1"), QStringLiteral("--rate=48000")});
    ASSERT_TRUE(recorder.waitForStarted(5000));
    runEventLoopFor(500);
    window->PlayButton_Action();
    QByteArray raw;
    // Waits at least 9 s, which covers the expected 8 s even if `playing` drops early, and at most
    // 20 s, so a list that hangs fails the check below instead of blocking.
    for (int waited = 0; waited < 20000 && (window->playing || waited < 9000); waited += 100) {
        runEventLoopFor(100);
        raw += recorder.readAllStandardOutput();
    }
    for (int waited = 0; waited < 4000; waited += 250) {
        runEventLoopFor(250);
        raw += recorder.readAllStandardOutput();
    }
    recorder.terminate();
    recorder.waitForFinished(5000);
    EXPECT_FALSE(window->playing) << "the list played to its end";

    const auto* samples = reinterpret_cast<const float*>(raw.constData());
    const int total = int(raw.size() / qsizetype(sizeof(float)));
    float peak = 0;
    for (int i = 0; i < total; ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    EXPECT_LE(peak, 1.0f) << "no clipping";
    EXPECT_GT(peak, 0.3f) << "something was heard";

    // 100 ms blocks: which tones sound in each.
    constexpr int block = rate / 10;
    int first = -1, last = -1, gaps = 0, overlaps01 = 0, overlaps12 = 0;
    std::vector<std::array<bool, 3>> heard;
    for (int b = 0; (b + 1) * block <= total; ++b) {
        std::array<bool, 3> h{};
        for (int t = 0; t < 3; ++t)
            h[t] = toneStrength(samples + b * block, block, tones[t], rate) > 0.02;
        heard.push_back(h);
        if (h[0] || h[1] || h[2]) {
            if (first < 0)
                first = b;
            last = b;
        }
        overlaps01 += h[0] && h[1];
        overlaps12 += h[1] && h[2];
    }
    ASSERT_GE(first, 0);
    QStringList silentAt;
    // Silence before the first and after the last sounding block belongs to the recording's
    // margins and is not a gap.
    for (int b = first; b <= last; ++b)
        if (!(heard[b][0] || heard[b][1] || heard[b][2])) {
            ++gaps;
            silentAt << QString::number((b - first) / 10.0, 'f', 1);
        }
    bool each[3] = {};
    for (const auto& h : heard)
        for (int t = 0; t < 3; ++t)
            each[t] = each[t] || h[t];
    EXPECT_TRUE(each[0] && each[1] && each[2]) << "every entry is heard";
    // Five blocks are 0.5 s of the 2 s fade; near its ends one tone may be too faint for the 0.02
    // threshold.
    EXPECT_GE(overlaps01, 5) << "the first two overlap during their fade";
    EXPECT_GE(overlaps12, 5) << "the last two overlap during their fade";
    EXPECT_EQ(gaps, 0) << "no silence between the entries; silent 100 ms blocks at "
                       << silentAt.join(QStringLiteral(", ")).toStdString() << " s";
    // About 4 + 2 + 2 seconds of sound.
    EXPECT_NEAR((last - first + 1) / 10.0, 8.0, 1.5);
    std::cout << "heard " << (last - first + 1) / 10.0 << " s, peak " << peak << ", overlaps " << overlaps01 / 10.0
              << " s and " << overlaps12 / 10.0 << " s, gaps " << gaps << std::endl;
    // Deleted before the local factory, engine and sink go out of scope, since its players were
    // made on that engine. The QPointer turns null, so TearDown() then deletes nothing.
    delete window.data();
}

} // namespace
