#include "platform/audio/mixer.h"
#include "platform/audio/offlineaudiotest.h"
#include "platform/audio/voiceplayback.h"
#include "support/logcapture.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <cmath>

namespace {

constexpr int Second = 48000;

int frameAt(const std::vector<float>& out, size_t frame)
{
    return WavWriter::counterFrame(out[2 * frame]);
}

// Counts a player's end-of-file notifications.
struct FinishCounter {
    explicit FinishCounter(AudioPlayer& player)
    {
        QObject::connect(&player, &AudioPlayer::finishedPlaying, [this](bool success) {
            ++count;
            allSucceeded = allSucceeded && success;
        });
    }
    int count = 0;
    bool allSucceeded = true;
};

} // namespace

class AudioPlayerTest : public OfflineAudioTest {};

TEST_F(AudioPlayerTest, FirstFrameSoundsInTheFirstPeriodAfterPlay)
{
    auto player = open(writeCounter("c.wav", Second));
    player->prepareToPlay();
    render(Period);
    ASSERT_TRUE(player->isPrepared());
    player->play();
    const auto out = render(Period);
    for (int i = 0; i < Period; ++i)
        ASSERT_EQ(frameAt(out, size_t(i)), i) << "frame " << i;
}

// A pause sounds on for its fade and keeps the position where the fade
// ended; the resume fades in from there.
TEST_F(AudioPlayerTest, PositionFollowsRenderedFramesAndPauseKeepsIt)
{
    const int ramp = Second * VoicePlayback::RampMilliseconds / 1000;
    ASSERT_LE(ramp, Second / 200) << "a fade of at most 5 ms";
    auto player = open(writeCounter("c.wav", 2 * Second));
    EXPECT_DOUBLE_EQ(player->duration(), 2.0);
    EXPECT_EQ(player->numberOfChannels(), 2);
    player->play();
    render(4800);
    EXPECT_DOUBLE_EQ(player->currentTime(), 0.1);
    player->pause();
    EXPECT_FALSE(player->isPlaying());
    const auto paused = render(4800);
    EXPECT_GT(paused[0], 0.0f) << "the fade sounds";
    EXPECT_EQ(frameAt(paused, size_t(ramp)), -1);
    EXPECT_EQ(*std::max_element(paused.begin() + 2 * ramp, paused.end()), 0.0f);
    EXPECT_DOUBLE_EQ(player->currentTime(), double(4800 + ramp) / Second);
    player->play();
    const auto resumed = render(Period);
    EXPECT_LT(resumed[0], WavWriter::counterValue(4800 + ramp)) << "the resume fades in";
    EXPECT_EQ(frameAt(resumed, size_t(ramp)), 4800 + 2 * ramp);
}

namespace {

// The largest change from one frame to the next, on either side.
float largestStep(const std::vector<float>& out)
{
    float largest = 0.0f;
    for (size_t i = 2; i < out.size(); ++i)
        largest = std::max(largest, std::fabs(out[i] - out[i - 2]));
    return largest;
}

} // namespace

// A loud wave cut in one step clicks: a stop and a pause end with a fade of
// at most 5 ms, a resume begins with one, and none steps further than the
// wave itself does.
TEST_F(AudioPlayerTest, StopPauseAndResumeFadeInsteadOfCutting)
{
    const struct {
        const char* name;
        void (AudioPlayer::*cut)();
    } cases[] = {{"pause", &AudioPlayer::pause}, {"stop", &AudioPlayer::stop}};
    const QString file = writeSine("sine.wav", 2 * Second, 1000.0, 0.99);
    for (const auto& c : cases) {
        auto player = open(file);
        player->play();
        // Cut a quarter of a cycle past a zero crossing, near the peak.
        std::vector<float> heard = render(Second / 10 + Second / 4000);
        const float wave = largestStep(heard);
        (player.get()->*c.cut)();
        const auto cut = render(Second / 10);
        EXPECT_EQ(*std::max_element(cut.begin() + Second / 200 * 2, cut.end()), 0.0f) << c.name;
        heard.insert(heard.end(), cut.begin(), cut.end());
        EXPECT_LE(largestStep(heard), wave + 0.01f) << c.name << ": at the " << c.name;
        player->play();
        const auto resumed = render(Second / 10);
        EXPECT_LE(std::fabs(resumed[0]), wave + 0.01f) << c.name << ": at the resume";
        EXPECT_LE(largestStep(resumed), wave + 0.01f) << c.name << ": in the resume's fade";
        heard.insert(heard.end(), resumed.begin(), resumed.end());
        EXPECT_GT(largestStep(resumed), wave - 0.01f) << c.name << ": the resume plays on at full level";
        player.reset();
        render(Period); // its fade out
    }
}

// A pause whose fade reaches the end of the file is a pause: no end is
// reported until a play reaches it.
TEST_F(AudioPlayerTest, APauseFadingIntoTheEndIsNoEnd)
{
    auto player = open(writeCounter("c.wav", Second / 2));
    FinishCounter finished(*player);
    player->play();
    render(Second / 2 - 10);
    player->pause();
    render(Second / 10);
    EXPECT_EQ(finished.count, 0);
    EXPECT_DOUBLE_EQ(player->currentTime(), 0.5);
    player->play();
    render(Period);
    EXPECT_EQ(finished.count, 1);
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(AudioPlayerTest, SeeksWhilePlayingAndWhilePaused)
{
    struct Case {
        const char* name;
        bool playing;
        double to;
    };
    const Case cases[] = {{"playing, ahead", true, 1.5},
                          {"playing, back", true, 0.25},
                          {"paused, ahead", false, 1.0},
                          {"paused, to the start", false, 0.0}};
    for (const Case& c : cases) {
        auto player = open(writeCounter("c.wav", 2 * Second));
        player->play();
        render(Second / 2);
        if (!c.playing)
            player->pause();
        player->setCurrentTime(c.to);
        EXPECT_DOUBLE_EQ(player->currentTime(), c.to) << c.name;
        if (!c.playing)
            player->play();
        const auto out = render(Period);
        const qint64 expected = qint64(c.to * Second) % WavWriter::CounterPeriod;
        EXPECT_EQ(frameAt(out, 0), expected) << c.name;
        EXPECT_EQ(frameAt(out, Period - 1), (expected + Period - 1) % WavWriter::CounterPeriod) << c.name;
    }
}

TEST_F(AudioPlayerTest, PlayingOnceFinishesExactlyOnceAtTheEnd)
{
    auto player = open(writeCounter("c.wav", Second / 2));
    FinishCounter finished(*player);
    player->setNumberOfLoops(0);
    player->play();
    const auto out = render(Second);
    EXPECT_EQ(frameAt(out, Second / 2 - 1), (Second / 2 - 1) % WavWriter::CounterPeriod);
    EXPECT_EQ(frameAt(out, Second / 2), -1);
    render(Second);
    ASSERT_EQ(finished.count, 1);
    EXPECT_TRUE(finished.allSucceeded);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->currentTime(), 0.5);
}

TEST_F(AudioPlayerTest, EndlessLoopWrapsToTheStartAndNeverFinishes)
{
    auto player = open(writeCounter("c.wav", 10000));
    FinishCounter finished(*player);
    player->setNumberOfLoops(-1);
    player->play();
    const auto out = render(35000);
    for (int i = 0; i < 35000; ++i)
        ASSERT_EQ(frameAt(out, size_t(i)), i % 10000) << "frame " << i;
    EXPECT_EQ(finished.count, 0);
    EXPECT_TRUE(player->isPlaying());
}

TEST_F(AudioPlayerTest, CountedLoopsPlayTheFileThatManyMoreTimes)
{
    auto player = open(writeCounter("c.wav", 5000));
    FinishCounter finished(*player);
    player->setNumberOfLoops(2);
    player->play();
    const auto out = render(20000);
    EXPECT_EQ(frameAt(out, 14999), 4999);
    EXPECT_EQ(frameAt(out, 15000), -1);
    EXPECT_EQ(finished.count, 1);
}

TEST_F(AudioPlayerTest, LoopingSegmentReturnsToTheInPoint)
{
    auto player = open(writeCounter("c.wav", Second));
    player->setNumberOfLoops(-1);
    player->setSegment(0.1, 0.15);
    player->setCurrentTime(0.1);
    player->play();
    const auto out = render(3 * 2400 + 10);
    for (int i = 0; i < 3 * 2400 + 10; ++i)
        ASSERT_EQ(frameAt(out, size_t(i)), 4800 + i % 2400) << "frame " << i;
}

TEST_F(AudioPlayerTest, VolumeScalesTheSamples)
{
    const QString file = writeCounter("c.wav", Second);
    struct Case {
        double set;
        double expected;
    };
    const Case cases[] = {{0.5, 0.5}, {0.0, 0.0}, {1.7, 1.0}, {-1.0, 0.0}};
    for (const Case& c : cases) {
        auto player = open(file);
        player->setVolume(c.set);
        EXPECT_DOUBLE_EQ(player->volume(), c.expected) << c.set;
        player->play();
        const auto out = render(Period);
        for (int i = 0; i < Period; ++i)
            ASSERT_FLOAT_EQ(out[2 * size_t(i)], float(c.expected) * WavWriter::counterValue(i)) << c.set;
        player.reset();
        render(Period); // its fade out
    }
}

// The hot start is held as 16-bit samples: a 16-bit file must come out of it
// unchanged, the extremes and values either side of zero included.
TEST_F(AudioPlayerTest, TheHotStartGivesBackEverySixteenBitValueUnchanged)
{
    const float values[] = {-1.0f, -32767.0f / 32768, -16385.0f / 32768, -2.0f / 32768,    -1.0f / 32768,
                            0.0f,  1.0f / 32768,      3.0f / 32768,      16383.0f / 32768, 32767.0f / 32768};
    std::vector<float> samples;
    for (int frame = 0; frame < Period; ++frame) {
        samples.push_back(values[frame % std::size(values)]);
        samples.push_back(values[(frame + 3) % std::size(values)]);
    }
    const QString file = path(QStringLiteral("extremes.wav"));
    ASSERT_TRUE(WavWriter::write(file, Second, 2, samples));
    auto player = open(file);
    player->prepareToPlay();
    render(Period);
    player->play();
    const auto out = render(Period);
    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ(out[i], samples[i]) << "sample " << i;
}

TEST_F(AudioPlayerTest, VolumeChangeWhilePlayingTakesEffectWithinAPeriod)
{
    auto player = open(writeCounter("c.wav", Second));
    player->play();
    render(Period);
    player->setVolume(0.5);
    render(Period);
    const auto out = render(Period);
    EXPECT_FLOAT_EQ(out[0], 0.5f * WavWriter::counterValue(2 * Period));
}

TEST_F(AudioPlayerTest, RateIsClampedAndZeroMeansNormal)
{
    auto player = open(writeCounter("c.wav", Second));
    const struct {
        double set, expected;
    } cases[] = {{0.0, 1.0}, {1.1, 1.1}, {3.0, 2.0}, {0.1, 0.5}, {-1.0, -1.0}, {-5.0, -2.0}, {-0.2, -0.5}};
    for (const auto& c : cases) {
        player->setRate(c.set);
        EXPECT_DOUBLE_EQ(player->rate(), c.expected) << c.set;
    }
}

TEST_F(AudioPlayerTest, FasterRateShortensPlayAndKeepsPitch)
{
    auto player = open(writeSine("s.wav", 2 * Second, 1000.0, 0.5));
    player->setRate(1.1);
    player->play();
    std::vector<float> out;
    int rendered = 0;
    while (player->isPlaying() && rendered < 4 * Second) {
        const auto chunk = render(Period);
        out.insert(out.end(), chunk.begin(), chunk.end());
        rendered += Period;
    }
    EXPECT_NEAR(rendered, 2.0 * Second / 1.1, 0.02 * Second);
    int crossings = 0;
    for (size_t i = size_t(Second / 2); i < size_t(Second); ++i)
        crossings += (out[2 * i - 2] < 0.0f) != (out[2 * i] < 0.0f);
    EXPECT_NEAR(crossings, 1000, 20); // half a second of 1 kHz crosses zero 1000 times
}

TEST_F(AudioPlayerTest, NegativeRatePlaysBackwardsToTheStart)
{
    auto player = open(writeCounter("c.wav", Second));
    FinishCounter finished(*player);
    player->setCurrentTime(0.25);
    player->setRate(-1.0);
    player->prepareToPlay();
    player->play();
    const auto out = render(Second / 2);
    for (int i = 0; i < 12000; ++i)
        ASSERT_EQ(frameAt(out, size_t(i)), 11999 - i) << "frame " << i;
    EXPECT_EQ(frameAt(out, 12000), -1);
    EXPECT_EQ(finished.count, 1);
    EXPECT_DOUBLE_EQ(player->currentTime(), 0.0);
}

TEST_F(AudioPlayerTest, BackwardsAtAnotherSpeedStillReachesTheStart)
{
    auto player = open(writeSine("s.wav", Second, 500.0, 0.5));
    FinishCounter finished(*player);
    player->setCurrentTime(1.0);
    player->setRate(-1.5);
    player->play();
    render(Second);
    EXPECT_EQ(finished.count, 1);
    EXPECT_DOUBLE_EQ(player->currentTime(), 0.0);
}

TEST_F(AudioPlayerTest, MetersReadThePeakInDecibels)
{
    auto player = open(writeSine("s.wav", Second, 1000.0, std::pow(10.0, -6.0 / 20.0)));
    player->updateMeters();
    EXPECT_EQ(player->peakPowerForChannel(0), -160.0);
    player->play();
    render(4800);
    player->updateMeters();
    EXPECT_NEAR(player->peakPowerForChannel(0), -6.0, 0.5);
    EXPECT_NEAR(player->peakPowerForChannel(1), -6.0, 0.5);
    player->pause();
    player->updateMeters();
    EXPECT_EQ(player->peakPowerForChannel(0), -160.0); // nothing mixed since the last reading
}

TEST_F(AudioPlayerTest, MonoFilePlaysOnBothSidesAndMetersOneChannel)
{
    auto player = open(writeSine("m.wav", Second, 1000.0, 0.5, 1));
    EXPECT_EQ(player->numberOfChannels(), 1);
    player->play();
    const auto out = render(4800);
    for (size_t i = 0; i < 4800; ++i)
        ASSERT_EQ(out[2 * i], out[2 * i + 1]);
    player->updateMeters();
    EXPECT_NEAR(player->peakPowerForChannel(0), -6.0, 0.5);
    EXPECT_EQ(player->peakPowerForChannel(1), -160.0);
}

TEST_F(AudioPlayerTest, RoutesToAnotherDeviceWhileStopped)
{
    auto player = open(writeCounter("c.wav", Second));
    EXPECT_FALSE(player->setCurrentDevice(QStringLiteral("no-such-sink")));
    EXPECT_EQ(player->currentDevice(), QString());
    player->play();
    EXPECT_EQ(frameAt(render(Period), 0), 0);
    player->stop();
    ASSERT_TRUE(player->setCurrentDevice(QStringLiteral("offline-b")));
    player->play();
    EXPECT_EQ(frameAt(render(Period, QStringLiteral("offline-a")), 0), -1);
    EXPECT_EQ(frameAt(render(Period), 0), -1);
    EXPECT_EQ(frameAt(render(Period, QStringLiteral("offline-b")), 0), Period);
}

TEST_F(AudioPlayerTest, PlayersStartedTogetherStartOnTheSameFrame)
{
    const QString file = writeCounter("c.wav", Second);
    auto first = open(file);
    auto second = open(file);
    first->setVolume(0.25);
    second->setVolume(0.5);
    render(Period);
    first->play();
    second->play();
    const auto out = render(Period);
    for (int i = 0; i < Period; ++i)
        ASSERT_FLOAT_EQ(out[2 * size_t(i)], 0.75f * WavWriter::counterValue(i)) << "frame " << i;
}

TEST_F(AudioPlayerTest, ReleasingAPlayingPlayerSilencesIt)
{
    auto player = open(writeCounter("c.wav", Second));
    player->play();
    render(Period);
    player.reset();
    const auto out = render(Period);
    EXPECT_EQ(*std::max_element(out.begin() + Second / 200 * 2, out.end()), 0.0f) << "silent within its fade";
}

// Past the voices a mixer holds, a start is refused where the player hears
// of it: it does not play, says so and its finish tells it failed.
TEST_F(AudioPlayerTest, AStartPastTheVoiceLimitIsRefusedAndSaysSo)
{
    const QString file = writeCounter("c.wav", Second);
    std::vector<std::unique_ptr<AudioPlayer>> playing;
    for (int i = 0; i < Mixer::MaxVoices; ++i) {
        playing.push_back(open(file));
        playing.back()->play();
    }
    auto extra = open(file);
    FinishCounter finished(*extra);
    LogCapture log("velmora.audio");
    extra->play();
    render(Period);
    EXPECT_FALSE(extra->isPlaying());
    EXPECT_EQ(finished.count, 1);
    EXPECT_FALSE(finished.allSucceeded);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().front().contains(file)) << log.lines().front().toStdString();
    EXPECT_EQ(log.types(), QList<QtMsgType>{QtWarningMsg});
    EXPECT_TRUE(playing.front()->isPlaying()) << "the voices playing play on";

    // A voice fading out after its stop gives way to the next start.
    playing.front()->pause();
    extra->play();
    render(Period);
    EXPECT_TRUE(extra->isPlaying());
    EXPECT_EQ(finished.count, 1);
}

// Left counts up, right counts down: the sides differ in every frame.
TEST_F(AudioPlayerTest, AHotStartWhoseSidesDifferKeepsBothAndOneAlikeOnBothSidesHoldsHalf)
{
    std::vector<float> samples(2 * size_t(Second));
    for (size_t i = 0; i < size_t(Second); ++i) {
        samples[2 * i] = WavWriter::counterValue(qint64(i));
        samples[2 * i + 1] = -WavWriter::counterValue(qint64(i));
    }
    WavWriter::write(path("sides.wav"), Rate, 2, samples);
    auto differing = open(path("sides.wav"));
    render(Period);
    const qint64 bothSides = engine.audioMemoryBytes();
    auto alike = open(writeCounter("alike.wav", Second));
    render(Period);
    EXPECT_EQ(engine.audioMemoryBytes() - bothSides, bothSides / 2);

    differing->play();
    const auto out = render(Period);
    for (int i = 0; i < Period; ++i) {
        ASSERT_EQ(out[2 * size_t(i)], WavWriter::counterValue(i)) << "frame " << i;
        ASSERT_EQ(out[2 * size_t(i) + 1], -WavWriter::counterValue(i)) << "frame " << i;
    }
}

TEST_F(AudioPlayerTest, IdlePreparedPlayerHoldsAtMostAnEighthOfAMebibyte)
{
    auto player = open(writeCounter("c.wav", 30 * Second));
    player->prepareToPlay();
    player->setCurrentTime(0.2);
    player->prepareToPlay();
    render(Period);
    EXPECT_TRUE(player->isPrepared());
    EXPECT_LE(engine.audioMemoryBytes(), 128 * 1024);
    player->play();
    render(Second);
    player->stop();
    // The decoder worker gives back the stopped player's read-ahead on its own thread.
    for (int tries = 0; tries < 300 && engine.audioMemoryBytes() > 128 * 1024; ++tries) {
        render(Period);
        QThread::msleep(10);
    }
    EXPECT_LE(engine.audioMemoryBytes(), 128 * 1024);
}

namespace {

int openFileCount()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

} // namespace

// Fifty racks of carts would otherwise run out of file descriptors: an idle
// player, loaded or stopped after a play, holds no open file.
TEST_F(AudioPlayerTest, IdlePlayersHoldNoOpenFile)
{
    const QString file = writeCounter("c.wav", 3 * Second);
    render(Period);
    const int before = openFileCount();
    std::vector<std::unique_ptr<AudioPlayer>> players;
    for (int i = 0; i < 20; ++i) {
        players.push_back(open(file));
        players.back()->prepareToPlay();
    }
    render(Period);
    EXPECT_EQ(openFileCount(), before) << "loaded";
    players[0]->play();
    render(Second);
    players[0]->stop();
    for (int tries = 0; tries < 300 && openFileCount() != before; ++tries) {
        render(Period);
        QThread::msleep(10);
    }
    EXPECT_EQ(openFileCount(), before) << "stopped after a play";
}

// The file is opened again when the play gets past the hot-start audio.
// Two racks loading the same file: each takes its own preparation, so the
// one done first drops only what is left of its own, never the other's.
TEST_F(AudioPlayerTest, OwnersPreparingOneFileEachTakeTheirOwnPreparation)
{
    const QString file = writeCounter("shared.wav", Second);
    const int first = 0, second = 0;
    engine.prepare(file, &first);
    engine.prepare(file, &second);
    engine.waitForPreparations();
    const quint64 before = engine.unpreparedOpens();
    engine.claimPrepared(file, &second);
    auto secondsPlayer = open(file);
    engine.dropPrepared(&second);
    engine.claimPrepared(file, &first);
    auto firstsPlayer = open(file);
    EXPECT_EQ(engine.unpreparedOpens(), before) << "the first owner's preparation was dropped with the second's";
    auto third = open(file);
    EXPECT_EQ(engine.unpreparedOpens(), before + 1) << "with nothing prepared the player opens the file itself";
    EXPECT_TRUE(firstsPlayer->hasAudio());
    EXPECT_TRUE(secondsPlayer->hasAudio());
}

TEST_F(AudioPlayerTest, PlayOpensTheFileAgainAfterTheHotStart)
{
    auto player = open(writeCounter("c.wav", 2 * Second));
    player->play();
    const auto out = render(Second + Second / 2);
    for (int i : {0, Second / 2 - 1, Second / 2, Second, Second + Second / 2 - 1})
        ASSERT_EQ(frameAt(out, size_t(i)), i % WavWriter::CounterPeriod) << "frame " << i;
}

// A file gone since it was loaded plays its hot-start audio and ends, instead
// of leaving the player playing silence for good.
TEST_F(AudioPlayerTest, AFileGoneSinceLoadingPlaysItsHeadAndEnds)
{
    const QString file = writeCounter("gone.wav", 3 * Second);
    auto player = open(file);
    FinishCounter finished(*player);
    ASSERT_TRUE(QFile::remove(file));
    player->play();
    const auto out = render(Second);
    EXPECT_EQ(frameAt(out, size_t(Second / 2 - 1)), (Second / 2 - 1) % WavWriter::CounterPeriod);
    EXPECT_EQ(frameAt(out, size_t(Second / 2)), -1);
    EXPECT_EQ(finished.count, 1);
    EXPECT_FALSE(player->isPlaying());
}

// The decoder worker's rounds cost what plays, not what is loaded: idle
// loaded carts are looked at when their plans change, not while another plays.
TEST_F(AudioPlayerTest, DecoderLooksOnlyAtPlayersThatPlayWhileOthersRest)
{
    constexpr int Resting = 300;
    const QString file = writeCounter("c.wav", 2 * Second);
    std::vector<std::unique_ptr<AudioPlayer>> loaded;
    for (int i = 0; i < Resting; ++i) {
        loaded.push_back(open(file));
        loaded.back()->prepareToPlay();
    }
    auto playing = open(file);
    playing->prepareToPlay();
    // A preparation that finishes is a change of plan, which the worker looks
    // at: on a slow machine they must all be done before the count starts.
    const auto allPrepared = [&] {
        return playing->isPrepared()
               && std::all_of(loaded.begin(), loaded.end(), [](const auto& p) { return p->isPrepared(); });
    };
    for (int wait = 0; wait < 10'000 && !allPrepared(); ++wait) {
        render(Period);
        QThread::msleep(1);
    }
    ASSERT_TRUE(allPrepared());
    render(Period);
    playing->play();
    render(Period);
    const quint64 before = engine.decoderVisits();
    // The worker wakes every few milliseconds while a voice plays: over some
    // fifty wake-ups, a worker that looked at every loaded cart each time
    // would make thousands of visits. A change of plan (the playing voice
    // reaching the end of its head, say) may still look at them all once.
    constexpr int Periods = 50;
    std::vector<float> out;
    for (int p = 0; p < Periods; ++p) {
        out = render(Period);
        QThread::msleep(4);
    }
    EXPECT_EQ(frameAt(out, out.size() / 2 - 1), (Periods * Period + Period - 1) % WavWriter::CounterPeriod)
        << "the playing cart plays on";
    EXPECT_LT(engine.decoderVisits() - before, quint64(3 * Resting)) << "a few looks at each resting cart at most";
    // A rested cart that is cued is looked at again, and its hot start is ready.
    loaded.front()->prepareToPlayFrom(1.0);
    render(Period);
    EXPECT_TRUE(loaded.front()->isPreparedFrom(1.0));
}
