#include "platform/serial/qtseriallines.h"

#include <gtest/gtest.h>

TEST(QtSerialLines, APortNoSystemListsFailsToOpenAndIgnoresLineChanges)
{
    QtSerialLines lines;
    EXPECT_FALSE(lines.availablePorts().contains(QStringLiteral("velmora-no-such-port")));
    EXPECT_FALSE(lines.open(QStringLiteral("velmora-no-such-port")));
    lines.setBaudRate(57600);
    lines.setDataBits(8);
    lines.setDataTerminalReady(true);
    lines.setRequestToSend(true);
    lines.reset();
    lines.close();
}
