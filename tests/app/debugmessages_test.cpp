/*
 * Checks that WriteDebugMessage logs its text unchanged, as a single debug-level entry that a
 * capture of velmora.app sees.
 */
#include "support/apptest.h"
#include "support/logcapture.h"

namespace {

class DebugMessagesTest : public AppTest {};

TEST_F(DebugMessagesTest, GoToTheLogAtDebugLevel)
{
    LogCapture log("velmora.app");
    application->WriteDebugMessage(QStringLiteral("Added Pause"));
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Added Pause")});
    EXPECT_EQ(log.types(), QList<QtMsgType>{QtDebugMsg});
}

} // namespace
