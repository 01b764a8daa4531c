/*
 * Exercises SoundPlayer, which wraps an AudioPlayer and adds an active segment, a done flag,
 * metering and a log entry for what was played. Tests open generated WAV files, then either set
 * the position by hand and call Poll, or render audio offline so that playback advances without
 * waiting. Poll notices that the out point has been passed, while a player's own finish comes
 * through the finish receiver to the wrapper holding that player. Living wrappers are also kept in
 * one shared list.
 */
#include "player/soundplayer.h"

#include "platform/audio/audioplayer.h"
#include "player/playerfinishreceiver.h"
#include "player/playertestsupport.h"

#include <functional>
#include <vector>

namespace {

class SoundPlayerTest : public PlayerTest {
protected:
    // Doesn't check whether the file opened: a failed open still gives a wrapper, with hasAudio
    // false, and the failure test depends on that.
    std::unique_ptr<SoundPlayer> open(const QString& file)
    {
        auto movie = std::make_unique<SoundPlayer>();
        movie->OpenSoundFile(file);
        return movie;
    }
};

TEST_F(SoundPlayerTest, WrappersThatGoInAnyOrderLeaveEveryOtherListedOnce)
{
    // Compared as a difference, so wrappers that exist outside this test don't matter.
    const qsizetype before = SoundPlayer::existing().size();
    std::vector<std::unique_ptr<SoundPlayer>> movies;
    for (int k = 0; k < 6; ++k)
        movies.push_back(std::make_unique<SoundPlayer>());
    // Takes one from the middle, then the last, then the first, so removal is tried at different
    // places in the list.
    for (const int gone : {1, 5, 0})
        movies[std::size_t(gone)].reset();
    const QList<SoundPlayer*>& listed = SoundPlayer::existing();
    EXPECT_EQ(listed.size(), before + 3);
    for (const int kept : {2, 3, 4})
        EXPECT_EQ(listed.count(movies[std::size_t(kept)].get()), 1) << "wrapper " << kept;
    movies.clear();
    EXPECT_EQ(SoundPlayer::existing().size(), before);
}

TEST_F(SoundPlayerTest, VolumeIsTheCartScaleOver256)
{
    auto movie = open(sound(QStringLiteral("a.wav"), 1.0));
    ASSERT_TRUE(movie->hasAudio());
    // The divisor is 256, not 255, so a written 255 gives 0.99609375, just short of full volume.
    const struct {
        double written;
        double player;
    } cases[] = {{255, 0.99609375}, {128, 0.5}, {0, 0.0}};
    for (const auto& c : cases) {
        movie->setVolume(c.written);
        EXPECT_DOUBLE_EQ(movie->player->volume(), c.player) << "volume " << c.written;
    }
}

TEST_F(SoundPlayerTest, RateIsWrittenInSixteenSixteenAndReadBackTruncated)
{
    auto movie = open(sound(QStringLiteral("a.wav"), 1.0));
    // A written 65536 is a rate of 1.0. Reading back drops the fraction, so 32768 plays at 0.5 but
    // reads as 0, and a rate read back can't be written again unchanged.
    const struct {
        qint64 written;
        double player;
        qint64 readBack;
    } cases[] = {{65536, 1.0, 1}, {32768, 0.5, 0}, {-65536, -1.0, -1}, {131072, 2.0, 2}};
    for (const auto& c : cases) {
        movie->setRate(c.written);
        EXPECT_DOUBLE_EQ(movie->player->rate(), c.player) << "rate " << c.written;
        EXPECT_EQ(movie->Rate(), c.readBack) << "rate " << c.written;
    }
}

TEST_F(SoundPlayerTest, PassingTheOutPointPausesLogsGoesToTheEndAndIsDone)
{
    logEverything();
    auto movie = open(sound(QStringLiteral("long.wav"), 13.0));
    movie->SetActiveSegment(0.0, 12.0);
    movie->Play(QStringLiteral("Long"), true, false);

    // Standing exactly on the out point is not yet past it, so this poll must leave the play
    // running and unlogged.
    movie->setTime(12.0);
    movie->Poll();
    EXPECT_TRUE(movie->player->isPlaying());
    EXPECT_FALSE(movie->IsDone());
    EXPECT_TRUE(logLines().isEmpty());

    movie->setTime(12.05);
    movie->Poll();
    EXPECT_FALSE(movie->player->isPlaying());
    EXPECT_TRUE(movie->IsDone());
    // The position goes to the end of the 13 second file, not back to the out point at 12.
    EXPECT_DOUBLE_EQ(movie->time(), movie->Duration());
    EXPECT_EQ(logLines().size(), 1);

    movie->Stop();
    EXPECT_EQ(logLines().size(), 1) << "the rack's later stop writes nothing";
}

TEST_F(SoundPlayerTest, PlayStartsAtTheInPointAndGoToBeginningAtTheFileStart)
{
    auto movie = open(sound(QStringLiteral("a.wav"), 20.0));
    movie->SetActiveSegment(5.0, 10.0);
    // The second argument is a length, not an end position: 5 + 10 = 15.
    EXPECT_DOUBLE_EQ(movie->playbackEndTime, 15.0);
    movie->Play(QStringLiteral("A"), false, false);
    EXPECT_DOUBLE_EQ(movie->time(), 5.0);
    movie->setTime(8.0);
    movie->Stop();
    movie->ResumePlay(QString(), false);
    EXPECT_DOUBLE_EQ(movie->time(), 8.0) << "resume continues where it paused";
    movie->Stop();
    movie->Play(QStringLiteral("A"), false, false);
    EXPECT_DOUBLE_EQ(movie->time(), 5.0) << "play starts again at the in point";
    movie->GoToBeginning();
    EXPECT_DOUBLE_EQ(movie->time(), 0.0);
    movie->GoToEnd();
    EXPECT_DOUBLE_EQ(movie->time(), movie->Duration());
}

// A cart that played to its end is routed again before its next play; its
// hot start must serve that play, from the in point, not the end it stopped at.
TEST_F(SoundPlayerTest, TheHotStartServesTheNextPlayFromTheInPoint)
{
    auto movie = open(sound(QStringLiteral("a.wav"), 1.0));
    movie->SetActiveSegment(0.25, 0.5);
    render(0.01);
    EXPECT_TRUE(movie->player->isPreparedFrom(0.25)) << "set in point";

    movie->Play(QStringLiteral("A"), false, false);
    // From 0.25 at most 0.75 seconds of the file remain, so one second of rendering finishes the
    // play without a call to Poll.
    render(1.0);
    ASSERT_TRUE(movie->IsDone());
    movie->Stop();
    ASSERT_DOUBLE_EQ(movie->time(), movie->Duration());
    movie->SetOutputDevice(QString(), 0, 0, {}, {}, {});
    render(0.01);
    EXPECT_TRUE(movie->player->isPreparedFrom(0.25)) << "routed again after its end";

    // The in point moves while nothing plays, so the start prepared at 0.25 no longer fits and a
    // new one is needed at 0.5.
    movie->SetActiveSegment(0.5, 0.25);
    render(0.01);
    EXPECT_TRUE(movie->player->isPreparedFrom(0.5)) << "new in point";
}

TEST_F(SoundPlayerTest, ALoopingPlayLoopsItsSegmentInTheEngine)
{
    auto movie = open(sound(QStringLiteral("a.wav"), 2.0));
    movie->SetActiveSegment(0.0, 0.5);
    movie->Play(QStringLiteral("Loop"), false, true);
    // A count of -1 repeats without end and 0 plays once; the later play that doesn't loop must
    // reset it.
    EXPECT_EQ(movie->player->numberOfLoops(), -1);
    // 1.3 seconds go through the 0.5 second segment twice and into a third pass, so a position
    // above 0.5 would mean that the engine ran on into the rest of the file.
    render(1.3);
    movie->Poll();
    EXPECT_TRUE(movie->player->isPlaying());
    EXPECT_FALSE(movie->IsDone());
    EXPECT_LE(movie->time(), 0.5);
    movie->setTime(0.6);
    movie->Poll();
    EXPECT_TRUE(movie->player->isPlaying()) << "a looping play never ends at its out point";

    movie->Play(QStringLiteral("Once"), false, false);
    EXPECT_EQ(movie->player->numberOfLoops(), 0);
}

TEST_F(SoundPlayerTest, TheFinishMarksOnlyTheWrapperWhosePlayerFinished)
{
    const QString file = sound(QStringLiteral("short.wav"), 0.2);
    auto played = open(file);
    auto idle = open(file);
    // Both wrappers use the same file, so only the identity of the player can tell whose finish it
    // is.
    ASSERT_NE(played->player, idle->player);
    played->Play(QStringLiteral("Short"), false, false);
    render(0.5);
    EXPECT_TRUE(played->IsDone());
    EXPECT_FALSE(idle->IsDone());
}

TEST_F(SoundPlayerTest, AFinishForAPlayerNoWrapperHoldsChangesNothing)
{
    const QString file = sound(QStringLiteral("short.wav"), 0.2);
    auto kept = open(file);
    // Plays the same file as the kept wrapper but belongs to none, so matching a finish by file
    // name would wrongly mark that wrapper done.
    AudioPlayer stray(file);
    application->finishReceiver()->playerFinished(&stray, true);
    EXPECT_FALSE(kept->IsDone());

    auto dropped = open(file);
    dropped->Play(QStringLiteral("Dropped"), false, false);
    render(0.5);
    // The wrapper goes after its play has ended; the next render delivers whatever notice may
    // still be waiting, with no wrapper left to take it.
    dropped.reset();
    render(0.1);
    EXPECT_FALSE(kept->IsDone());
}

TEST_F(SoundPlayerTest, MeteringRaisesTheLevelsToTheLoudestPeak)
{
    auto mono = open(sound(QStringLiteral("mono.wav"), 2.0, 1, -20.0));
    auto stereo = open(sound(QStringLiteral("stereo.wav"), 2.0, 2, -6.0));
    // 256 / 256 is 1.0, so the volume leaves the peak levels of the files as they were written.
    mono->setVolume(256);
    stereo->setVolume(256);
    mono->Play(QStringLiteral("Mono"), false, false);
    render(0.3);
    // The right level starts at 7 rather than 0, so that leaving it alone can be told from writing
    // silence.
    qint64 left = 0, right = 7;
    mono->DoSoundMetering(left, right);
    EXPECT_NEAR(left, 223, 1);
    EXPECT_EQ(right, 7) << "a mono file leaves the right meter alone";

    // 230 lies above the roughly 223 this sound measures, so metering has to keep it.
    left = 230;
    mono->DoSoundMetering(left, right);
    EXPECT_EQ(left, 230) << "levels are only ever raised";

    mono->Stop();
    stereo->Play(QStringLiteral("Stereo"), false, false);
    render(0.3);
    left = right = 0;
    stereo->DoSoundMetering(left, right);
    EXPECT_NEAR(left, 245, 1);
    EXPECT_NEAR(right, 245, 1);
}

TEST_F(SoundPlayerTest, AFileThatCannotBeOpenedGivesAWrapperWhoseOperationsAreHarmless)
{
    // Logging is on, so the empty log at the end shows that neither Play nor Stop recorded a file
    // that never opened.
    logEverything();
    const QString broken = writeFile(home() + QStringLiteral("/broken.wav"), QByteArray("not a sound"));
    const struct {
        const char* name;
        QString file;
    } files[] = {{"not a sound file", broken},
                 {"a missing file", home() + QStringLiteral("/missing.wav")},
                 {"a folder", home()}};
    for (const auto& f : files) {
        auto movie = open(f.file);
        EXPECT_FALSE(movie->hasAudio()) << f.name;
        EXPECT_EQ(movie->file, f.file) << f.name;
        // Set by hand so that the later IsDone check shows that Play and the other calls return
        // without clearing it.
        movie->isDone = true;
        const std::function<void()> operations[] = {
            [&] { movie->Play(QStringLiteral("T"), true, true); },
            [&] { movie->ResumePlay(QStringLiteral("T"), true); },
            [&] { movie->Poll(); },
            [&] { movie->GoToBeginning(); },
            [&] { movie->GoToEnd(); },
            [&] { movie->SetActiveSegment(1.0, 2.0); },
            [&] { movie->setVolume(255); },
            [&] { movie->setRate(32768); },
            [&] { movie->setTime(3.0); },
            [&] {
                movie->SetOutputDevice(QStringLiteral("x"), 1, 2, {0, 0}, {{}, {}}, {{}, {}});
            },
            [&] { movie->Stop(); },
        };
        // They all run on one wrapper, so any state a call leaves behind would show in the checks
        // below.
        for (const auto& operation : operations)
            operation();
        qint64 left = 3, right = 4;
        movie->DoSoundMetering(left, right);
        EXPECT_EQ(left, 3) << f.name;
        EXPECT_EQ(right, 4) << f.name;
        EXPECT_EQ(movie->Duration(), 0.0) << f.name;
        EXPECT_EQ(movie->time(), 0.0) << f.name;
        // The 32768 written above would read back as 0 if it had been applied.
        EXPECT_EQ(movie->Rate(), 1) << f.name;
        EXPECT_TRUE(movie->IsDone()) << f.name;
        // SetActiveSegment(1.0, 2.0) must not have stored its in point.
        EXPECT_EQ(movie->startTime, 0.0) << f.name;
    }
    EXPECT_TRUE(logLines().isEmpty());
}

TEST_F(SoundPlayerTest, OpeningAgainReplacesThePlayerAndAnUnnamedFileKeepsIt)
{
    auto movie = open(sound(QStringLiteral("a.wav"), 1.0));
    const AudioPlayer* first = movie->player.get();
    movie->OpenSoundFile(QString());
    EXPECT_EQ(movie->player.get(), first) << "no file changes nothing";
    // A path that ends in a slash has no file name part, which counts as nothing to open rather
    // than as a failed open.
    movie->OpenSoundFile(home() + QLatin1Char('/'));
    EXPECT_EQ(movie->player.get(), first) << "an unnamed file keeps the earlier player";
    movie->OpenSoundFile(home() + QStringLiteral("/missing.wav"));
    EXPECT_FALSE(movie->hasAudio()) << "a failed open drops the earlier player";
}

} // namespace
