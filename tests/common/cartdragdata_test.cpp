/*
 * Checks the text form of a dragged cart reference, "rack slot", and the mime data that carries
 * it. Decoding is strict: a text that encode would not have produced gives no reference, even
 * where its numbers could be understood.
 */
#include "common/cartdragdata.h"

#include <QMimeData>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(CartDragData, WritesRackAndSlotWithOneBlank)
{
    EXPECT_EQ(CartDragData::encode({0, 0}), QByteArray("\x30\x20\x30"));
    EXPECT_EQ(CartDragData::encode({49, 74}), QByteArray("49 74"));
}

TEST(CartDragData, ReadsOnlyWhatItWrites)
{
    // 49 and 74 are the highest values accepted; 50 and 75 are refused. Leading zeros, signs, tabs
    // and extra blanks fail too, so each reference has exactly one spelling.
    const struct {
        const char* text;
        std::optional<CartDragRef> expected;
    } cases[] = {
        {"0 0", CartDragRef{0, 0}},
        {"49 74", CartDragRef{49, 74}},
        {"3 7", CartDragRef{3, 7}},
        {"50 0", std::nullopt},
        {"0 75", std::nullopt},
        {"03 7", std::nullopt},
        {"3 07", std::nullopt},
        {"-1 7", std::nullopt},
        {"+3 7", std::nullopt},
        {"3  7", std::nullopt},
        {" 3 7", std::nullopt},
        {"3 7 ", std::nullopt},
        {"3 7 1", std::nullopt},
        {"3\t7", std::nullopt},
        {"3 7\n", std::nullopt},
        {"3", std::nullopt},
        {"", std::nullopt},
        {"3 x", std::nullopt},
        {"999999999999 1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CartDragData::decode(QByteArray(c.text)), c.expected) << '"' << c.text << '"';
}

TEST(CartDragData, PayloadCarriesTheReferenceAlone)
{
    std::unique_ptr<QMimeData> data(CartDragData::makeMimeData({12, 40}));
    EXPECT_EQ(data->formats(), QStringList{CartDragData::mimeType});
    EXPECT_EQ(CartDragData::fromMimeData(data.get()), (CartDragRef{12, 40}));
    // setText stores the same digits as plain text, without the cart's own mime type.
    QMimeData text;
    text.setText(QStringLiteral("12 40"));
    EXPECT_FALSE(CartDragData::fromMimeData(&text)) << "plain text names no cart";
    EXPECT_FALSE(CartDragData::fromMimeData(nullptr));
}

} // namespace
