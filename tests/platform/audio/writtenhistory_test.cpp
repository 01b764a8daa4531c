#include "platform/audio/writtenhistory.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Frames numbered n hold (n, -n), so a copy shows which frames it gave.
std::vector<float> numbered(qint64 first, int count)
{
    std::vector<float> frames;
    for (int i = 0; i < count; ++i) {
        frames.push_back(float(first + i));
        frames.push_back(-float(first + i));
    }
    return frames;
}

WrittenHistory writtenInPieces(int capacity, const std::vector<int>& pieces)
{
    WrittenHistory history(capacity);
    for (int piece : pieces)
        history.append(numbered(history.end(), piece).data(), piece);
    return history;
}

struct CopyCase {
    std::vector<int> pieces;
    qint64 first;
    int count;
    bool kept;
};

class WrittenHistoryCopy : public ::testing::TestWithParam<CopyCase> {};

TEST_P(WrittenHistoryCopy, GivesTheFramesWrittenThereWhileItKeepsThem)
{
    const CopyCase& c = GetParam();
    const WrittenHistory history = writtenInPieces(8, c.pieces);
    std::vector<float> out(2 * size_t(c.count), 99.0f);
    ASSERT_EQ(history.copy(c.first, c.count, out.data()), c.kept);
    if (c.kept) {
        EXPECT_EQ(out, numbered(c.first, c.count));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WrittenHistoryCopy,
                         ::testing::Values(CopyCase{{5}, 0, 5, true}, // all, before the ring turns
                                           CopyCase{{5, 5}, 2, 8, true}, // the whole ring, across its turn
                                           CopyCase{{3, 4, 6}, 6, 7, true}, // the newest, across its turn
                                           CopyCase{{20}, 12, 8, true}, // a write longer than the ring
                                           CopyCase{{5, 5}, 1, 3, false}, // overwritten since
                                           CopyCase{{5}, 3, 3, false}, // not written yet
                                           CopyCase{{5, 5}, 2, 9, false}, // more than it keeps
                                           CopyCase{{5}, -1, 2, false})); // before the first

TEST(WrittenHistory, AnOverwrittenSpanIsWhatLaterCopiesGiveAndTheEndStays)
{
    WrittenHistory history = writtenInPieces(8, {6, 4});
    const std::vector<float> mixed = numbered(100, 4);
    ASSERT_TRUE(history.overwrite(6, 4, mixed.data()));
    EXPECT_EQ(history.end(), 10);
    std::vector<float> out(2 * 6);
    ASSERT_TRUE(history.copy(4, 6, out.data()));
    std::vector<float> expected = numbered(4, 2);
    expected.insert(expected.end(), mixed.begin(), mixed.end());
    EXPECT_EQ(out, expected);
    EXPECT_FALSE(history.overwrite(8, 3, numbered(0, 3).data())) << "past the end";
}

} // namespace
