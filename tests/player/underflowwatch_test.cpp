#include "player/underflowwatch.h"
#include "support/logcapture.h"

#include <gtest/gtest.h>

namespace {

// The server may report underflows many times a second while it starves:
// a burst, looks in a row that find new ones, writes one line.
TEST(UnderflowWatch, ABurstOfUnderflowsWritesOneLine)
{
    LogCapture log("velmora.audio");
    quint64 reported = 4; // before the watch began: not its news
    UnderflowWatch watch([&reported] { return reported; }, nullptr);
    watch.Look();
    EXPECT_TRUE(log.lines().isEmpty());

    reported = 7;
    watch.Look();
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_EQ(log.lines()[0],
              QStringLiteral("Underflows the sound server reported: 3; it ran out of our audio and played gaps"));
    EXPECT_EQ(log.types(), QList<QtMsgType>{QtWarningMsg});
    for (const quint64 more : {30, 31, 95}) {
        reported = more;
        watch.Look();
    }
    EXPECT_EQ(log.lines().size(), 1) << "a burst is written once";

    watch.Look();
    reported = 96;
    watch.Look();
    ASSERT_EQ(log.lines().size(), 2) << "the next burst, after a quiet look, has its own line";
    EXPECT_TRUE(log.lines()[1].startsWith(QStringLiteral("Underflows the sound server reported: 1;")))
        << log.lines()[1].toStdString();
}

} // namespace
