#include "platform/zlib/zlibstream.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

QByteArray content()
{
    return QByteArray("a cart's sound ").repeated(20000);
}

} // namespace

// A stream gives back its content only when it ends after exactly the length
// claimed for it, and never writes past that length.
TEST(ZlibStream, InflatesExactlyTheClaimedLengthOrFails)
{
    const QByteArray stream = ZlibStream::compressed(content());
    ASSERT_FALSE(stream.isEmpty());
    ASSERT_LT(stream.size(), content().size());
    const struct {
        const char* name;
        QByteArray data;
        qint64 claimed;
        bool whole;
    } cases[] = {
        {"whole", stream, content().size(), true},
        {"claims less than it holds", stream, 1000, false},
        {"claims more than it holds", stream, content().size() + 1, false},
        {"cut short", stream.left(stream.size() / 2), content().size(), false},
        {"not a stream", content().left(500), content().size(), false},
    };
    for (const auto& c : cases) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        EXPECT_EQ(ZlibStream::inflateInto(c.data, c.claimed, out), c.whole) << c.name;
        EXPECT_LE(out.size(), c.claimed) << c.name;
        if (c.whole) {
            EXPECT_EQ(out.data(), content()) << c.name;
        }
    }
}
