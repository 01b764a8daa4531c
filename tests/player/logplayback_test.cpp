/*
 * Drives a SoundPlayer under a fake clock and reads the log file back, to pin down which plays are
 * logged, what duration they get and when the clock is read. A line comes only from a play that
 * was marked for logging and started while logging was on. The first Stop able to write it uses
 * the noted start up, and a Stop that cannot write leaves the start for the next one. Clock and
 * preferences belong to the fixture, so a step can change them in mid-play.
 */
#include "player/playertestsupport.h"
#include "player/soundplayer.h"

#include <functional>

namespace {

class LogPlaybackTest : public PlayerTest {};

// The duration runs from Play, not from the resume, to the stop that writes the line. With logging
// off at the pause after 10 s and on at the stop 20 s later, the line says 00:00:30.
TEST_F(LogPlaybackTest, OneLineIsWrittenAtTheFirstStopOfEachPlay)
{
    using Step = std::function<void(SoundPlayer&)>;
    const Step play = [](SoundPlayer& m) { m.Play(QStringLiteral("Morning Jingle"), true, false); };
    const Step stop = [](SoundPlayer& m) { m.Stop(); };
    const Step resume = [](SoundPlayer& m) { m.ResumePlay(QString(), false); };
    const Step unlogged = [](SoundPlayer& m) { m.Play(QStringLiteral("Bed"), false, false); };
    // Only the fake clock moves, nothing sleeps. The number is copied into the inner function,
    // which runs after wait has returned.
    const auto wait = [this](qint64 s) { return Step([this, s](SoundPlayer&) { clock.advance(s); }); };
    const auto logging = [this](bool on) {
        return Step([this, on](SoundPlayer&) { application->setPreference(&Preferences::prefsLogFilesPlayed, on); });
    };
    const Step noLogFile = [this](SoundPlayer&) { application->setPreference(&Preferences::prefsLogFile, QString()); };
    const Step withLogFile = [this](SoundPlayer&) { application->setPreference(&Preferences::prefsLogFile, logFile()); };

    struct Case {
        const char* name;
        std::vector<Step> steps;
        QStringList expected;
    };
    // The moment of Play, without leading zeros. Only a second play starts at another: 14:05:07
    // plus 3 s and 60 s is 14:6:10.
    const QString head = QStringLiteral("3/9/26,14:5:7,");
    const Case cases[] = {
        {"played 75 s and stopped", {play, wait(75), stop}, {head + "00:01:15,Morning Jingle,jingle1.wav"}},
        {"paused after 10 s, resumed and stopped 20 s later",
         {play, wait(10), stop, resume, wait(20), stop},
         {head + "00:00:10,Morning Jingle,jingle1.wav"}},
        {"logging off at the pause, on at the final stop",
         {play, logging(false), wait(10), stop, logging(true), resume, wait(20), stop},
         {head + "00:00:30,Morning Jingle,jingle1.wav"}},
        {"no log file at the pause, one at the final stop",
         {play, noLogFile, wait(5), stop, withLogFile, resume, wait(5), stop},
         {head + "00:00:10,Morning Jingle,jingle1.wav"}},
        {"two plays give two lines",
         {play, wait(3), stop, wait(60), play, wait(4), stop},
         {head + "00:00:03,Morning Jingle,jingle1.wav",
          QStringLiteral("3/9/26,14:6:10,00:00:04,Morning Jingle,jingle1.wav")}},
        {"a play not marked for logging", {unlogged, wait(5), stop}, {}},
        {"logging off", {logging(false), play, wait(5), stop}, {}},
        {"started while logging was off, stopped once it is on", {logging(false), play, wait(5), logging(true), stop}, {}},
    };
    for (const Case& c : cases) {
        // All cases share one fixture, so lines of the case before would otherwise be read as this
        // one's.
        QFile::remove(logFile());
        clock.now = QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7));
        logEverything();
        SoundPlayer movie;
        movie.OpenSoundFile(sound(QStringLiteral("jingle1.wav"), 1.0));
        for (const Step& step : c.steps)
            step(movie);
        EXPECT_EQ(logLines(), c.expected) << c.name;
    }
}

TEST_F(LogPlaybackTest, ALogThatCannotBeWrittenIsTriedAgainAtTheNextStop)
{
    logEverything();
    application->setPreference(&Preferences::prefsLogFile, home() + QStringLiteral("/missing/played.txt"));
    SoundPlayer movie;
    movie.OpenSoundFile(sound(QStringLiteral("jingle1.wav"), 1.0));
    movie.Play(QStringLiteral("Jingle"), true, false);
    clock.advance(2);
    movie.Stop();
    EXPECT_NE(movie.startTime, 0.0);
    application->setPreference(&Preferences::prefsLogFile, logFile());
    clock.advance(3);
    // No resume came before this stop, yet it writes the line: 2 s up to the failed stop and 3 s
    // after it give 00:00:05.
    movie.Stop();
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("3/9/26,14:5:7,00:00:05,Jingle,jingle1.wav")});
    EXPECT_EQ(movie.startTime, 0.0);
}

// Closing a timed list stops each of its tens of thousands of players, twice:
// each stop read the time of day, whether or not it had a play to log.
TEST_F(LogPlaybackTest, AStopWithNothingToLogDoesNotReadTheClock)
{
    // Passes the fake time through and counts the reads; the counter is mutable because
    // currentDateTime is const.
    class CountingClock : public FakePlaybackClock {
    public:
        QDateTime currentDateTime() const override
        {
            ++reads;
            return FakePlaybackClock::currentDateTime();
        }
        mutable int reads = 0;
    } counting;
    application->setPlaybackClock(&counting);
    logEverything();
    SoundPlayer movie;
    movie.OpenSoundFile(sound(QStringLiteral("jingle1.wav"), 1.0));
    movie.Stop();
    EXPECT_EQ(counting.reads, 0) << "never played";
    movie.Play(QStringLiteral("Jingle"), true, false);
    movie.Stop();
    const int afterLogging = counting.reads;
    movie.Stop();
    EXPECT_EQ(counting.reads, afterLogging) << "its play logged already";
    EXPECT_EQ(logLines().size(), 1);
    // The application holds the address of a local clock, so the fixture's own goes back in before
    // that one is destroyed.
    application->setPlaybackClock(&clock);
}

} // namespace
