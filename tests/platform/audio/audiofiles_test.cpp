/*
 * Checks what a player makes of files at the edge of what can be played: some without sound, some
 * with a rate or channel count that is refused, and one that needs resampling. Each test puts its
 * files in the fixture's folder, opens players on them and renders offline through the engine. A
 * refused file still gives a player, which has to answer every call as a silent one and carry an
 * error text.
 */
#include "platform/audio/offlineaudiotest.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>

class AudioFilesTest : public OfflineAudioTest {
protected:
    // The file is closed when the function returns, so the bytes are written out before a player
    // opens the path.
    QString writeBytes(const QString& name, const QByteArray& bytes)
    {
        QFile file(path(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path(name);
    }
};

TEST_F(AudioFilesTest, FilesWithoutSoundGiveAPlayerWithoutAudio)
{
    QByteArray random(4096, '\0');
    // A fixed formula instead of a random source gives the same bytes in every run: 13, then 7932
    // % 251 = 151, and so on.
    for (int i = 0; i < random.size(); ++i)
        random[i] = char((i * 7919 + 13) % 251);
    const QString headerOnly = writeCounter("empty.wav", 0);
    QByteArray truncated;
    {
        QFile whole(writeCounter("whole.wav", 1000));
        whole.open(QIODevice::ReadOnly);
        // A WAV file has at least 44 bytes before its first sample, so 30 bytes end inside the
        // header.
        truncated = whole.read(30);
    }
    // Nothing ever writes to this FIFO, so an ordinary blocking open for reading would hang the
    // test.
    ASSERT_EQ(mkfifo(path("fifo").toLocal8Bit().constData(), 0600), 0);
    QDir(path(QString())).mkdir(QStringLiteral("folder"));
    const struct {
        const char* name;
        QString file;
    } cases[] = {
        {"missing", path("missing.wav")},
        {"empty", writeBytes("zero.wav", QByteArray())},
        {"text", writeBytes("notes.wav", "These are the notes for the morning show.\n")},
        {"random bytes", writeBytes("noise.mp3", random)},
        {"header without samples", headerOnly},
        {"truncated header", writeBytes("cut.wav", truncated)},
        {"playlist", writeBytes("list.m3u", "#EXTM3U\nhttp://example.invalid/a.mp3\n")},
        {"FIFO", path("fifo")},
        {"folder", path("folder")},
    };
    for (const auto& c : cases) {
        auto player = open(c.file);
        EXPECT_FALSE(player->hasAudio()) << c.name;
        EXPECT_FALSE(player->errorText().isEmpty()) << c.name;
        EXPECT_EQ(player->duration(), 0.0) << c.name;
        // From here on every control is tried, reverse rate and endless loop included; none may
        // start the player or move it from 0.
        player->prepareToPlay();
        player->setCurrentTime(1.0);
        player->setRate(-1.5);
        player->setNumberOfLoops(-1);
        player->play();
        EXPECT_FALSE(player->isPlaying()) << c.name;
        EXPECT_EQ(player->currentTime(), 0.0) << c.name;
        const auto out = render(Period);
        EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f) << c.name;
        player->updateMeters();
        EXPECT_EQ(player->peakPowerForChannel(0), -160.0) << c.name;
    }
}

TEST_F(AudioFilesTest, FifoIsRefusedAsNotASoundFile)
{
    ASSERT_EQ(mkfifo(path("fifo").toLocal8Bit().constData(), 0600), 0);
    auto player = open(path("fifo"));
    EXPECT_EQ(player->errorText(), QStringLiteral("not a sound file"));
}

// Uses a file whose rate differs from the engine's. Its duration has to come from the file's own
// rate: 44100 frames are 1 s, where counting them at 48000 would give about 0.92 s.
TEST_F(AudioFilesTest, ResampledFileKeepsItsDurationAndPitch)
{
    WavWriter::write(path("cd.wav"), 44100, 2, WavWriter::sine(44100, 2, 44100, 441.0, 0.5));
    auto player = open(path("cd.wav"));
    ASSERT_TRUE(player->hasAudio());
    EXPECT_NEAR(player->duration(), 1.0, 0.001);
    player->play();
    const auto out = render(Rate / 2);
    int crossings = 0;
    // Counts sign changes on the left side. A 441 Hz wave makes 882 a second, so 441 in this half
    // second; played without resampling it would sound at 480 Hz and give about 480.
    for (size_t i = 1; i < out.size() / 2; ++i)
        crossings += (out[2 * i - 2] < 0.0f) != (out[2 * i] < 0.0f);
    EXPECT_NEAR(crossings, 441, 3);
}

// A rate or a channel count no output can take would be resampled or mixed
// from next to nothing into more audio than the file could ever hold.
TEST_F(AudioFilesTest, FilesNoOutputCanPlayAreNotSoundFiles)
{
    // The rows sit on either side of the limits on the rate: 999 is refused and 1000 taken, 384000
    // is taken and 384001 refused.
    const struct {
        const char* name;
        int rate;
        int channels;
        bool playable;
    } cases[] = {
        {"one hertz", 1, 2, false},        {"just below a kilohertz", 999, 1, false},
        {"one kilohertz", 1000, 1, true},  {"the highest rate an output takes", 384000, 2, true},
        {"above it", 384001, 2, false},    {"7.1", 48000, 8, true},
        {"33 channels", 48000, 33, false},
    };
    for (const auto& c : cases) {
        const QString file = path(QStringLiteral("%1-%2.wav").arg(c.rate).arg(c.channels));
        ASSERT_TRUE(WavWriter::write(file, c.rate, c.channels, WavWriter::counter(c.channels, 1000))) << c.name;
        // Read before the player opens, so that the difference below counts this player's memory
        // alone.
        const qint64 before = engine.audioMemoryBytes();
        auto player = open(file);
        EXPECT_EQ(player->hasAudio(), c.playable) << c.name;
        EXPECT_EQ(player->errorText(), c.playable ? QString() : QStringLiteral("not a sound file")) << c.name;
        player->prepareToPlay();
        player->play();
        render(Rate / 10);
        // What a player holds is bounded by the audio the file decodes to.
        const double seconds = 1000.0 / c.rate;
        // At one kilohertz the 1000 frames last 1 s, which is 48000 * 2 * 4 = 384000 bytes once
        // resampled, with 256 KiB allowed on top.
        EXPECT_LE(engine.audioMemoryBytes() - before, qint64(seconds * Rate * 2 * sizeof(float)) + 256 * 1024) << c.name;
    }
}
