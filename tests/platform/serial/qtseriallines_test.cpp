#include "platform/serial/qtseriallines.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A pseudo-terminal: the lines open its far end as a serial port, and the
// test reads back through its own descriptor what the port was set to.
class PseudoTerminal {
public:
    PseudoTerminal()
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
            return;
        if (const char* name = ptsname(master_))
            path_ = QString::fromLocal8Bit(name);
        observer_ = ::open(path_.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    }
    ~PseudoTerminal()
    {
        if (observer_ >= 0)
            ::close(observer_);
        if (master_ >= 0)
            ::close(master_);
    }
    bool ready() const { return observer_ >= 0; }
    QString path() const { return path_; }
    speed_t outputSpeed() const
    {
        termios settings{};
        return tcgetattr(observer_, &settings) == 0 ? cfgetospeed(&settings) : B0;
    }
    // Whether what the master sent has reached the far end (the kernel hands
    // it over on a work queue, not within the write).
    bool inputArrives() const
    {
        pollfd readable{observer_, POLLIN, 0};
        return ::poll(&readable, 1, 5000) == 1;
    }
    // What the far end has received and not yet read.
    int waitingInput() const
    {
        int count = -1;
        return ioctl(observer_, FIONREAD, &count) == 0 ? count : -1;
    }
    bool send(const char* bytes, size_t size) const { return ::write(master_, bytes, size) == ssize_t(size); }

private:
    int master_ = -1;
    int observer_ = -1;
    QString path_;
};

} // namespace

TEST(QtSerialLines, APortNoSystemListsFailsToOpen)
{
    QtSerialLines lines;
    EXPECT_FALSE(lines.availablePorts().contains(QStringLiteral("velmora-no-such-port")));
    EXPECT_FALSE(lines.open(QStringLiteral("velmora-no-such-port")));
}

// The speed reaches the device, a reset drops what waits in it, and once
// closed the lines change nothing. (A pseudo-terminal keeps eight data bits
// and has no modem lines, so those settings cannot be seen here.)
TEST(QtSerialLines, AnOpenPortTakesItsSettingsAndAClosedOneNone)
{
    PseudoTerminal terminal;
    if (!terminal.ready())
        GTEST_SKIP() << "no pseudo-terminal on this machine";
    QtSerialLines lines;
    ASSERT_TRUE(lines.open(terminal.path()));

    const struct {
        qint32 baud;
        speed_t speed;
    } cases[] = {{57600, B57600}, {9600, B9600}, {19200, B19200}};
    for (const auto& c : cases) {
        lines.setBaudRate(c.baud);
        EXPECT_EQ(terminal.outputSpeed(), c.speed) << c.baud;
    }

    ASSERT_TRUE(terminal.send("tally", 5));
    ASSERT_TRUE(terminal.inputArrives());
    lines.reset();
    EXPECT_EQ(terminal.waitingInput(), 0) << "the reset drops what waits";

    lines.close();
    const speed_t closed = terminal.outputSpeed();
    ASSERT_NE(closed, speed_t(B57600));
    lines.setBaudRate(57600);
    lines.setDataBits(8);
    lines.setDataTerminalReady(true);
    lines.setRequestToSend(true);
    lines.reset();
    EXPECT_EQ(terminal.outputSpeed(), closed) << "a closed port is left alone";
}
