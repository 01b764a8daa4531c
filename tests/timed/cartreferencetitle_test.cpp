/*
 * Checks how a rack and slot are written into a title and read back. isCartReference judges only
 * the form of a title, while slotOf also needs a slot that exists, so a title can be a reference
 * and still give no slot.
 */
#include "common/cartdragdata.h"
#include "timed/cartreferencetitle.h"

#include <gtest/gtest.h>

namespace {

TEST(CartReferenceTitle, IsCartThenRackAndSlotAsThreeDigitsThenTheTitle)
{
    EXPECT_EQ(CartReferenceTitle::make(2, 14, QStringLiteral("Jingle")), QByteArray("CART002014Jingle"));
    EXPECT_EQ(CartReferenceTitle::make(49, 74, QString()), QByteArray("\x43\x41\x52\x54\x30\x34\x39\x30\x37\x34"));
}

TEST(CartReferenceTitle, OnlyCartAndSixDigitsNameACart)
{
    // "CART050000x" has CART and six digits, so it is a reference, but rack 50 gives no slot. Rack
    // 49 with slot 74 is the highest pair accepted here.
    const struct {
        const char* title;
        bool isReference;
        std::optional<CartDragRef> slot;
    } cases[] = {
        {"CART002014Jingle", true, CartDragRef{2, 14}},
        {"CART049074", true, CartDragRef{49, 74}},
        {"CART000000", true, CartDragRef{0, 0}},
        {"CART intro.aif", false, std::nullopt},
        {"cart002014", false, std::nullopt},
        {"CART00201", false, std::nullopt},
        {"CART00201x", false, std::nullopt},
        {"CART-01014", false, std::nullopt},
        {"CART050000x", true, std::nullopt},
        {"CART000075", true, std::nullopt},
        {"CART999999", true, std::nullopt},
        {"Jingle", false, std::nullopt},
        {"", false, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CartReferenceTitle::isCartReference(c.title), c.isReference) << c.title;
        EXPECT_EQ(CartReferenceTitle::slotOf(c.title), c.slot) << c.title;
    }
}

} // namespace
