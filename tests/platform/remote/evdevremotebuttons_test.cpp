/*
 * Checks how key events from a Linux input device become remote button presses. The fixture tests
 * write raw event records into a pipe; the object under test reads the other end when the event
 * loop finds it readable, and the presses it signals are collected in a list. Nothing arrives
 * unless the event loop runs, so a write is followed by deliver() before the presses are checked.
 * Two further tests cover the key table and the choice of a device file.
 */
#include "platform/remote/evdevremotebuttons.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace {
// Linux key codes of the keys a kernel-decoded remote sends.
constexpr int keyVolumeDown = 114, keyVolumeUp = 115, keyNextSong = 163, keyPlayPause = 164, keyPreviousSong = 165,
              keyRewind = 168, keyPlay = 207, keyFastForward = 208, keyOk = 0x160, keyMenu = 139, keyA = 30;

// The defaulted comparison lets whole vectors be compared, so the order and number of presses
// count too.
struct Press {
    int button;
    bool pressed;
    bool operator==(const Press&) const = default;
};

// struct input_event on 64-bit Linux: seconds and microseconds (8 bytes
// each), then type, code (16 bits) and value (32 bits), little-endian.
QByteArray event(const char* typeCode, const char* value)
{
    // The time is the same in each record. Of the rest, type 0100 is 1, code a400 is 0x00a4 or
    // 164, which is keyPlayPause, and value 01000000 is 1, a press.
    return QByteArray::fromHex("00e1f50500000000"
                               "40420f0000000000")
           + QByteArray::fromHex(typeCode) + QByteArray::fromHex(value);
}

class EvdevRemoteButtonsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (sizeof(long) != 8 || QSysInfo::ByteOrder != QSysInfo::LittleEndian)
            GTEST_SKIP() << "the event bytes below are those of 64-bit little-endian Linux";
        ASSERT_EQ(pipe(ends), 0);
        // The read end goes to the object here; from then on the tests use only the write end.
        buttons = EvdevRemoteButtons::fromDescriptor(ends[0]);
        QObject::connect(buttons.get(), &RemoteButtons::buttonPressed, [this](int button, bool pressed, int) {
            presses.push_back({button, pressed});
        });
        buttons->startListening();
    }
    void TearDown() override
    {
        if (ends[1] >= 0)
            ::close(ends[1]);
    }

    void send(const QByteArray& bytes)
    {
        ASSERT_EQ(::write(ends[1], bytes.constData(), size_t(bytes.size())), bytes.size());
    }
    // Lets the descriptor's notifier deliver what was written.
    void deliver(size_t expected)
    {
        // Stops as soon as enough presses have come, else after 200 rounds of up to 5 ms, about a
        // second. Tests that expect silence pass 1 and so give a wrong press time to show up.
        for (int round = 0; round < 200 && presses.size() < expected; ++round)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // One more pass lets a surplus press through, so that comparing the whole list can catch
        // it.
        QCoreApplication::processEvents();
    }

    // TearDown runs even when SetUp skips the test, and the -1 tells it that there is no pipe to
    // close.
    int ends[2] = {-1, -1};
    std::unique_ptr<EvdevRemoteButtons> buttons;
    std::vector<Press> presses;
};
} // namespace

TEST(EvdevRemoteButtonsKeys, MediaKeysMapToTheFiveButtons)
{
    // Several keys may share a button, as previous song and rewind share 64; 0 means the key has
    // none.
    const struct {
        int key, button;
    } cases[] = {
        {keyPreviousSong, 64}, {keyRewind, 64},    {keyNextSong, 32},  {keyFastForward, 32},
        {keyVolumeUp, 2},      {keyVolumeDown, 4}, {keyPlayPause, 16}, {keyPlay, 16},
        {keyOk, 16},           {keyMenu, 0},       {keyA, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EvdevRemoteButtons::ButtonForKey(c.key), c.button) << "key " << c.key;
}

TEST_F(EvdevRemoteButtonsTest, KeyPressesAndReleasesBecomeButtonsRepeatsDoNot)
{
    // Eight records go out in one write and four of them count. The report end, the repeat with
    // value 2, the scan code and the letter A (1e00 is 30) must add nothing to the list.
    send(event("0100"
               "a400",
               "01000000") // play/pause down
         + event("0000"
                 "0000",
                 "00000000") // report end
         + event("0100"
                 "a400",
                 "02000000") // held: repeat
         + event("0100"
                 "a400",
                 "00000000") // up
         + event("0400"
                 "0400",
                 "e9000c00") // scan code, no key
         + event("0100"
                 "7300",
                 "01000000") // volume up down
         + event("0100"
                 "1e00",
                 "01000000") // A: no button
         + event("0100"
                 "a500",
                 "01000000")); // previous song down
    deliver(4);
    EXPECT_EQ(presses, (std::vector<Press>{{16, true}, {16, false}, {2, true}, {64, true}}));
}

TEST_F(EvdevRemoteButtonsTest, AnEventSplitAcrossReadsIsKeptUntilWhole)
{
    const QByteArray next = event("0100"
                                  "a300",
                                  "01000000");
    // Ten of the record's 24 bytes end within the time, before type, code and value, so no press
    // can be known yet.
    send(next.left(10));
    deliver(1);
    EXPECT_TRUE(presses.empty());
    send(next.mid(10));
    deliver(1);
    EXPECT_EQ(presses, (std::vector<Press>{{32, true}}));
}

TEST_F(EvdevRemoteButtonsTest, NothingIsDeliveredWhileNotListening)
{
    // The record waits in the pipe while listening is off, so it is delayed and not lost: the
    // restart delivers it.
    buttons->stopListening();
    send(event("0100"
               "a400",
               "01000000"));
    deliver(1);
    EXPECT_TRUE(presses.empty());
    buttons->startListening();
    deliver(1);
    EXPECT_EQ(presses.size(), 1u);
}

TEST_F(EvdevRemoteButtonsTest, ADeviceThatGoesAwayIsNoLongerAvailable)
{
    EXPECT_TRUE(buttons->available());
    ::close(ends[1]);
    // The system may give the same number to another file, so TearDown must not close it a second
    // time.
    ends[1] = -1;
    // Closing the only write end brings the reader an end of file, which it notices only while the
    // event loop runs.
    for (int round = 0; round < 200 && buttons->available(); ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(buttons->available());
    EXPECT_FALSE(buttons->setExclusive(true));
}

TEST(EvdevRemoteButtonsDevice, OnlyAnInputDeviceWithMediaKeysIsTaken)
{
    QTemporaryDir folder;
    // Plain files that merely carry names like those of input devices, so a matching name alone
    // must not be enough.
    for (const char* name : {"event0", "event1", "mouse0"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"files that are no input devices", QString()},
        {"a chosen plain file", folder.filePath(QStringLiteral("event0"))},
        {"a chosen device that is missing", folder.filePath(QStringLiteral("event9"))},
    };
    for (const auto& c : cases) {
        EvdevRemoteButtons buttons(c.path, nullptr, folder.path());
        EXPECT_FALSE(buttons.available()) << c.name;
        EXPECT_TRUE(buttons.devicePath().isEmpty()) << c.name;
        // Starting and stopping must work without a device too, so a caller need not ask
        // available() first.
        buttons.startListening();
        buttons.stopListening();
    }
}
