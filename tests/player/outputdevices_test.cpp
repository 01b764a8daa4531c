/*
 * Checks the list of output devices and the routing of players through it, against the offline
 * engine, a real sound server and an address where no server answers. FindOutputComponents fills
 * names, uids and ids under one index, with the default at 0. With a PulseSinkList behind it, the
 * list then follows the server's sinks while events are handled. The two tests that need a server
 * load null sinks of their own and are skipped if that fails.
 */
#include "player/outputdevices.h"

#include "platform/audio/audioplayer.h"
#include "platform/pulse/pulsesinklist.h"
#include "player/playertestsupport.h"
#include "player/soundplayer.h"
#include "support/privatenullsink.h"

#include <QEventLoop>
#include <QTimer>
#include <memory>

namespace {

class OutputDevicesTest : public PlayerTest {};

TEST_F(OutputDevicesTest, TheListHoldsTheServersDevicesAfterAnEmptyEntry)
{
    OutputDevices list;
    // A new list holds two empty names and no uids; its parts agree in length only once the
    // devices have been looked up.
    EXPECT_EQ(list.outputComponentNames, QStringList({QString(), QString()}));
    EXPECT_TRUE(list.outputComponentUIDs.isEmpty());
    list.FindOutputComponents();
    const QList<AudioDevice> devices = AudioEngine::instance().devices();
    ASSERT_EQ(list.numOutputComponents, devices.size());
    // Asserted rather than expected, because the loop below indexes the names by the number of
    // devices.
    ASSERT_EQ(list.outputComponentNames.size(), devices.size() + 1);
    EXPECT_EQ(list.outputComponentNames[0], QString());
    EXPECT_EQ(list.outputComponentUIDs[0], QString());
    EXPECT_EQ(list.outputComponentIDs[0], 0);
    for (int k = 1; k <= devices.size(); ++k) {
        EXPECT_EQ(list.outputComponentNames[k], devices[k - 1].name) << k;
        EXPECT_EQ(list.outputComponentUIDs[k], devices[k - 1].uid) << k;
    }
    list.FindOutputComponents();
    EXPECT_EQ(list.outputComponentNames.size(), devices.size() + 1) << "built afresh, not appended";
}

TEST_F(OutputDevicesTest, RoutingByNameReachesTheLastDeviceOfThatNameElseTheDefault)
{
    const QList<AudioDevice> devices = AudioEngine::instance().devices();
    ASSERT_GE(devices.size(), 2) << "the offline backend lists two devices";
    OutputDevices list;
    // Built by hand to have one name twice: Desk at 1 leads to the first device, Desk at 3 to the
    // second. A search that stopped at the first match would give the wrong uid.
    list.outputComponentIDs = {0, 1, 2, 3};
    list.outputComponentNames = {QString(), QStringLiteral("Desk"), QStringLiteral("Booth"), QStringLiteral("Desk")};
    list.outputComponentUIDs = {QString(), devices[0].uid, devices[0].uid, devices[1].uid};
    list.numOutputComponents = 3;
    application->setOutputDevices(&list);

    const struct {
        const char* name;
        QString device;
        QString uid;
    } cases[] = {
        {"the last of two equal names", QStringLiteral("Desk"), devices[1].uid},
        {"a single name", QStringLiteral("Booth"), devices[0].uid},
        {"an unknown name", QStringLiteral("Gone"), QString()},
        {"the empty name", QString(), QString()},
        {"another letter case", QStringLiteral("desk"), QString()},
    };
    for (const auto& c : cases) {
        SoundPlayer movie;
        movie.OpenSoundFile(sound(QStringLiteral("a.wav"), 3.0));
        // Puts the player on a device that is not the expected one, so the uid read afterwards can
        // only come from the routing.
        movie.player->setCurrentDevice(devices[0].uid == c.uid ? devices[1].uid : devices[0].uid);
        application->SetOutputDevice(&movie, c.device, 1, 2);
        EXPECT_EQ(movie.player->currentDevice(), c.uid) << c.name;
    }
    // The list is a local object, so the application must let go of its address before the test
    // ends.
    application->setOutputDevices(nullptr);
}

TEST_F(OutputDevicesTest, RoutingStopsThePlayerAndKeepsItsPosition)
{
    OutputDevices list;
    list.FindOutputComponents();
    application->setOutputDevices(&list);
    SoundPlayer movie;
    movie.OpenSoundFile(sound(QStringLiteral("a.wav"), 3.0));
    movie.Play(QStringLiteral("A"), false, false);
    movie.setTime(1.25);
    // Entry 1 is the first real device, as 0 is the default.
    application->SetOutputDevice(&movie, list.outputComponentNames.value(1), 0, 0);
    EXPECT_FALSE(movie.player->isPlaying());
    EXPECT_DOUBLE_EQ(movie.time(), 1.25);
    application->setOutputDevices(nullptr);
}

TEST_F(OutputDevicesTest, AUidTheServerNoLongerListsOrNoListGivesTheDefaultOutput)
{
    const QString listed = AudioEngine::instance().devices().value(0).uid;
    SoundPlayer movie;
    movie.OpenSoundFile(sound(QStringLiteral("a.wav"), 1.0));
    movie.player->setCurrentDevice(listed);
    // The name matches at entry 1, but its uid is not among the engine's devices, so finding the
    // name is not enough.
    movie.SetOutputDevice(QStringLiteral("Old"), 0, 0, {0, 1}, {QString(), QStringLiteral("Old")},
                          {QString(), QStringLiteral("unplugged-sink")});
    EXPECT_EQ(movie.player->currentDevice(), QString()) << "unplugged";

    // The step above left the player on the default; without this line the next check would hold
    // even if nothing were routed.
    movie.player->setCurrentDevice(listed);
    application->SetOutputDevice(&movie, QStringLiteral("Old"), 0, 0);
    EXPECT_EQ(movie.player->currentDevice(), QString()) << "no list yet";
}

// The real sound server: a null sink of the test's own comes and goes.
class OutputDevicesServerTest : public ::testing::Test {
protected:
    static QString description(const char* stem)
    {
        // The process id keeps the descriptions apart when several test programs share one server.
        return QStringLiteral("%1-%2").arg(QLatin1String(stem)).arg(QCoreApplication::applicationPid());
    }

    static bool lists(const OutputDevices& list, const PrivateNullSink& sink)
    {
        // A sink's name serves as uid and its description as the name shown. An unknown uid gives
        // -1 and the default sits at 0, so only an index above 0 is a device.
        const qsizetype k = list.outputComponentUIDs.indexOf(sink.name());
        return k > 0 && list.outputComponentNames.value(k) == sink.description();
    }

    // Lets the server's news arrive until `done` holds, ten seconds at most.
    template <typename Done> static bool waitFor(Done done)
    {
        // The condition is looked at before each wait, so one that already holds costs no time.
        // Otherwise up to 200 rounds of 50 ms run an event loop, without which no news from the
        // server would be delivered.
        for (int waited = 0; !done() && waited < 10000; waited += 50) {
            QEventLoop loop;
            QTimer::singleShot(50, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return done();
    }
};

TEST_F(OutputDevicesServerTest, TheSinksOnTheServerBeforeTheStartAreListedAtOnce)
{
    // Loaded before the list is made, so the first search has to find it; no later news will bring
    // it in.
    PrivateNullSink sink(QStringLiteral("velmora_devices_listed"), description("Velmora-Listed"));
    if (!sink.loaded())
        GTEST_SKIP() << "no sound server reachable";
    OutputDevices list(new PulseSinkList, nullptr);
    list.FindOutputComponents();
    EXPECT_TRUE(lists(list, sink)) << "filled once the connection is ready, without the event loop";
    EXPECT_EQ(list.outputComponentNames.size(), list.numOutputComponents + 1);
    EXPECT_EQ(list.outputComponentUIDs.size(), list.numOutputComponents + 1);
    EXPECT_EQ(list.outputComponentIDs.size(), list.numOutputComponents + 1);
}

TEST_F(OutputDevicesServerTest, ASinkThatComesIsListedAndOneThatGoesIsDropped)
{
    OutputDevices list(new PulseSinkList, nullptr);
    list.FindOutputComponents();
    int changes = 0;
    // Connected after the first search, so only later changes are counted. Other sinks may come
    // and go on the same server, hence at least one change and not exactly one.
    QObject::connect(&list, &OutputDevices::outputComponentsChanged, [&] { ++changes; });
    auto sink = std::make_unique<PrivateNullSink>(QStringLiteral("velmora_devices_coming"),
                                                  description("Velmora-Coming"));
    if (!sink->loaded())
        GTEST_SKIP() << "no sound server reachable";
    EXPECT_TRUE(waitFor([&] { return lists(list, *sink); })) << "a sink added after the start";
    EXPECT_GE(changes, 1);
    // Copied now, because the sink object is gone when the list is searched for this uid.
    const QString name = sink->name();
    sink.reset();
    EXPECT_TRUE(waitFor([&] { return !list.outputComponentUIDs.contains(name); })) << "a sink removed";
    EXPECT_EQ(list.outputComponentNames.size(), list.numOutputComponents + 1);
}

TEST(OutputDevicesNoServerTest, WithoutAServerTheListHoldsOnlyTheDefault)
{
    const QByteArray saved = qgetenv("PULSE_SERVER");
    // Points the client at a socket that does not exist, so the connection fails even where a
    // server is running. It has to be set before the list connects.
    qputenv("PULSE_SERVER", "unix:/nonexistent/velmora-no-server");
    {
        // The inner block destroys the list before the variable is put back, so all of its life is
        // spent without a server.
        OutputDevices list(new PulseSinkList, nullptr);
        list.FindOutputComponents();
        EXPECT_EQ(list.numOutputComponents, 0);
        // One empty name instead of the two of a new list: the search did run and found nothing.
        EXPECT_EQ(list.outputComponentNames, QStringList{QString()});
    }
    // An unset variable reads as a null array, one set to nothing as an empty array. Telling them
    // apart puts either back as it was for the tests that follow.
    if (saved.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", saved);
}

} // namespace
