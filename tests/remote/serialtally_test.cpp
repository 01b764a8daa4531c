/*
 * Checks how playback drives the DTR and RTS lines of a serial port, with a fake port factory that
 * writes each port operation to a shared log. SetSerialOutput sets the lines directly, while
 * TallyPoll's Event_Action sets them from a playing check. Both go through the application's
 * remembered output value, so lines already in the wanted state are not written again. Most tests
 * note the log's length, act, and compare the entries added since, which shows order and repeats
 * alike.
 */
#include "remote/tallypoll.h"
#include "remote/tallyportregistry.h"
#include "support/apptest.h"
#include "support/fakeseriallines.h"

#include <memory>

// Tests start with the tally switched on and ttyUSB0 chosen and present, but with no port open:
// that takes a call to OpenOurSerialPort.
class SerialTallyTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        log->ports = {QStringLiteral("ttyS0"), QStringLiteral("ttyUSB0")};
        // Must be in place before OpenOurSerialPort, which gets its port from this factory.
        application->setTallyPortFactory(&ports);
        app().setPreference(&Preferences::prefsUseSerialPort, true);
        app().setPreference(&Preferences::ourSerialPort, QStringLiteral("ttyUSB0"));
        // Reads the member at each poll, so a test changes what the poll sees by setting playing.
        timer.setPlayingCheck([this] { return playing; });
    }

    // The port's log from here on.
    QStringList entriesAfter(qsizetype mark) const { return log->entries.mid(mark); }

    // Declared before ports, which is initialised from it; members are built in this order.
    std::shared_ptr<FakeSerialLog> log = std::make_shared<FakeSerialLog>();
    FakeTallyPortFactory ports{log};
    TallyPoll timer;
    bool playing = false;
};

const QStringList openedUSB0{"new", "open ttyUSB0", "baud 57600", "bits 8", "dtr 0", "rts 0", "reset"};
const QStringList raised{"dtr 1", "rts 1", "reset"};
const QStringList lowered{"dtr 0", "rts 0", "reset"};

TEST_F(SerialTallyTest, OpeningSetsSpeedAndWordSizeAndLowersBothLines)
{
    // Starts from a stale true. If opening did not clear it, the next poll would take the lines
    // for raised and leave them low.
    app().setLastSerialOutputValue(true);
    app().OpenOurSerialPort();
    EXPECT_EQ(log->entries, openedUSB0);
    EXPECT_FALSE(app().lastSerialOutputValue()) << "the next poll raises the lines again";
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(SerialTallyTest, OpeningFollowsTheSettingAndTheSystemList)
{
    struct Case {
        const char* name;
        bool useSerialPort;
        QString port;
        QStringList failing;
        QStringList entries;
        int messages;
    };
    // An entry list of just "new" means that a port object was made but not opened. With the tally
    // off not even that happens.
    const Case cases[] = {
        {"tally off touches nothing", false, "ttyUSB0", {}, {}, 0},
        {"absent port opens nothing, silently", true, "ttyACM0", {}, {"new"}, 0},
        {"\"None\" opens nothing", true, "None", {}, {"new"}, 0},
        {"names match exactly", true, "TTYUSB0", {}, {"new"}, 0},
        {"a port that fails to open is told once", true, "ttyUSB0", {"ttyUSB0"}, {"new", "open ttyUSB0 failed"}, 1},
    };
    for (const Case& c : cases) {
        // Each case opens as at a fresh start, with no port yet.
        restartApp();
        // Given again because the restart replaced the application that held it.
        application->setTallyPortFactory(&ports);
        log->entries.clear();
        log->failing = c.failing;
        messages.shown.clear();
        app().setPreference(&Preferences::prefsUseSerialPort, c.useSerialPort);
        app().setPreference(&Preferences::ourSerialPort, c.port);
        app().OpenOurSerialPort();
        EXPECT_EQ(log->entries, c.entries) << c.name;
        ASSERT_EQ(messages.shown.size(), c.messages) << c.name;
        if (c.messages) {
            EXPECT_EQ(messages.shown[0], QStringLiteral("Failure to open serial  port!!")) << c.name;
        }
    }
}

TEST_F(SerialTallyTest, LinesRiseOnTheFirstPlayAndFallAtThePollAfterTheLastStop)
{
    app().OpenOurSerialPort();
    const qsizetype mark = log->entries.size();
    playing = true;
    // The first call writes the lines; the other 599 and the poll find the value unchanged and
    // write nothing.
    for (int call = 0; call < 600; ++call)
        app().SetSerialOutput(true);
    timer.Event_Action();
    EXPECT_EQ(entriesAfter(mark), raised) << "written once however often it is asked";

    playing = false;
    timer.Event_Action();
    // The second poll finds the lines already low, so lowered appears once.
    timer.Event_Action();
    EXPECT_EQ(entriesAfter(mark), raised + lowered);
    EXPECT_FALSE(app().lastSerialOutputValue());
}

TEST_F(SerialTallyTest, PausedPlaybackCountsAsSilentOnlyWithDropOnPause)
{
    struct Case {
        bool playing;
        bool paused;
        bool dropOnPause;
        bool counts;
    };
    // Playback counts unless it is both paused and set to drop: playing and paused gives true with
    // the setting off and false with it on. Not playing never counts.
    const Case cases[] = {
        {true, false, false, true}, {true, false, true, true},   {true, true, false, true},
        {true, true, true, false},  {false, false, true, false}, {false, true, false, false},
    };
    for (const Case& c : cases) {
        app().setPreference(&Preferences::prefsDropDtrOnPause, c.dropOnPause);
        EXPECT_EQ(TallyPoll::CountsAsPlaying(c.playing, c.paused), c.counts)
            << "playing " << c.playing << " paused " << c.paused << " drop " << c.dropOnPause;
    }
}

TEST_F(SerialTallyTest, ThePollLowersThePausedTallyWhenDropOnPauseIsOn)
{
    app().setPreference(&Preferences::prefsDropDtrOnPause, true);
    timer.setPlayingCheck([] { return TallyPoll::CountsAsPlaying(true, true); });
    app().OpenOurSerialPort();
    app().SetSerialOutput(true);
    // Marked after the lines were raised, so the poll's lowering is all that follows.
    const qsizetype mark = log->entries.size();
    timer.Event_Action();
    EXPECT_EQ(entriesAfter(mark), lowered);
}

TEST_F(SerialTallyTest, WithoutAPortNothingIsRemembered)
{
    // No port has been opened, so the value stays false. Remembering true here would keep a port
    // opened later from being raised.
    app().SetSerialOutput(true);
    EXPECT_FALSE(app().lastSerialOutputValue());
    EXPECT_TRUE(log->entries.isEmpty());
}

TEST_F(SerialTallyTest, QuitLowersTheLinesThenClosesThePort)
{
    app().OpenOurSerialPort();
    app().SetSerialOutput(true);
    const qsizetype mark = log->entries.size();
    // Lowering comes first, since a closed port can no longer be set.
    app().SetSerialOutput(false);
    app().CloseOurSerialPort();
    EXPECT_EQ(entriesAfter(mark), lowered + QStringList{"close"});
}

TEST_F(SerialTallyTest, ChoosingAPortAgainClosesTheOldOneAndOpensANewOneLowered)
{
    app().OpenOurSerialPort();
    app().SetSerialOutput(true);
    const qsizetype mark = log->entries.size();
    // The old port is closed without being lowered first. Opening resets the remembered value,
    // which is why the poll below raises the new port's lines while playback goes on.
    app().OpenOurSerialPort();
    EXPECT_EQ(entriesAfter(mark), QStringList{"close"} + openedUSB0);
    playing = true;
    timer.Event_Action();
    EXPECT_EQ(entriesAfter(mark), QStringList{"close"} + openedUSB0 + raised);
}

TEST_F(SerialTallyTest, AFailedPortStillRemembersTheStateButReachesNoLine)
{
    log->failing = {QStringLiteral("ttyUSB0")};
    app().OpenOurSerialPort();
    app().SetSerialOutput(true);
    EXPECT_TRUE(app().lastSerialOutputValue());
    // Skips the "new" and "open ttyUSB0 failed" entries. The port object exists despite the
    // failure, so the value is remembered, unlike when no port was made.
    EXPECT_EQ(entriesAfter(2), (QStringList{"dtr 1 (closed)", "rts 1 (closed)", "reset (closed)"}));
}

TEST_F(SerialTallyTest, PollRunsEveryHalfSecond)
{
    // With this interval the lines can stay raised for up to about half a second after the last
    // stop.
    EXPECT_EQ(timer.interval(), 500);
    EXPECT_FALSE(timer.isSingleShot());
}
