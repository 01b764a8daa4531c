/*
 * Checks volume levels from 0.0 to 1.0, both in process and against a running sound server. A
 * level is shown as a whole percent by cutting off the rest, so the tests make sure that a percent
 * once set still shows as itself after being stored. The server test uses pactl as the other
 * program that reads and changes the volume, and skips if the server or pactl cannot be found.
 */
#include "platform/volume/inprocesssystemvolume.h"
#include "platform/volume/pulsesystemvolume.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

int shownPercent(double level)
{
    return int(std::trunc(100.0 * level));
}

// Events are handled during the wait, so news from the sound server can arrive, which a plain
// sleep would hold up.
void runEventLoopFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// If pactl cannot start or takes longer than five seconds, the reply may be empty, which matches
// none of the percents looked for.
QString pactl(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Looks about every 20 ms for 3 seconds and once more at the end, so a condition met during the
// last wait still counts.
bool waitFor(const std::function<bool()>& done)
{
    for (int waited = 0; waited < 3000; waited += 20) {
        if (done())
            return true;
        runEventLoopFor(20);
    }
    return done();
}

} // namespace

TEST(SystemVolumeTest, EveryPercentSetReadsBackAsThatPercent)
{
    InProcessSystemVolume inProcess;
    for (int percent = 0; percent <= 100; ++percent) {
        const double level = percent / 100.0;
        inProcess.setVolume(level);
        EXPECT_EQ(shownPercent(inProcess.volume()), percent) << "in process, " << percent;
        // The sound server keeps volumes in steps of 1/65536.
        const double stored = std::round(level * 65536.0) / 65536.0;
        // For 56 percent the server keeps 36700/65536, a little under 0.56, which would show as
        // 55. Moving the level to the middle of its step must bring it back to 56.
        EXPECT_EQ(shownPercent(SystemVolume::middleOfStep(stored)), percent) << "server, " << percent;
    }
}

TEST(SystemVolumeTest, LevelsAreClampedAndOddLevelsShowTheirPercent)
{
    // 0.567 belongs to 56 percent and reads as the middle of that step, 0.565. The two ends stay
    // exact, and what is not a number becomes silence.
    const struct {
        const char* name;
        double level;
        double read;
    } cases[] = {{"between percents", 0.567, 0.565},  {"above full", 1.5, 1.0}, {"below silence", -0.2, 0.0},
                 {"not a number", std::nan(""), 0.0}, {"full", 1.0, 1.0},       {"silent", 0.0, 0.0}};
    for (const auto& c : cases) {
        InProcessSystemVolume volume;
        volume.setVolume(c.level);
        EXPECT_DOUBLE_EQ(volume.volume(), c.read) << c.name;
    }
}

TEST(SystemVolumeTest, DefaultSinkVolumeIsSetReadAndFollowed)
{
    PulseSystemVolume volume;
    if (!waitFor([&] { return volume.isConnected(); }))
        GTEST_SKIP() << "no sound server reachable";
    if (QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty())
        GTEST_SKIP() << "pactl is not installed";
    // This is the machine's real volume, so the level found is kept and put back by the last line.
    const double before = volume.volume();
    // Each change is told, on the GUI thread, whoever made it.
    QObject receiver;
    int told = 0;
    bool onGuiThread = true;
    int percentTold = -1;
    QObject::connect(&volume, &SystemVolume::changed, &receiver, [&] {
        ++told;
        onGuiThread = onGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        percentTold = shownPercent(volume.volume());
    });

    volume.setVolume(0.56);
    EXPECT_EQ(shownPercent(volume.volume()), 56);
    EXPECT_EQ(told, 1) << "a change made here is told at once";
    EXPECT_TRUE(waitFor([] { return pactl({"get-sink-volume", "@DEFAULT_SINK@"}).contains("56%"); }));

    pactl({"set-sink-volume", "@DEFAULT_SINK@", "30%"});
    EXPECT_TRUE(waitFor([&] { return shownPercent(volume.volume()) == 30; })) << volume.volume();
    EXPECT_TRUE(waitFor([&] { return percentTold == 30; })) << "another program's change is told";
    EXPECT_TRUE(onGuiThread);

    // The left side is at 50 and the right at 25 percent, and the louder one is read. Setting 0.8
    // must keep the balance of two to one, giving 80 and 40.
    pactl({"set-sink-volume", "@DEFAULT_SINK@", "50%", "25%"});
    ASSERT_TRUE(waitFor([&] { return shownPercent(volume.volume()) == 50; })) << volume.volume();
    volume.setVolume(0.8);
    EXPECT_TRUE(waitFor([] {
        const QString reply = pactl({"get-sink-volume", "@DEFAULT_SINK@"});
        return reply.contains("80%") && reply.contains("40%");
    })) << pactl({"get-sink-volume", "@DEFAULT_SINK@"}).toStdString();

    volume.setVolume(before);
}
