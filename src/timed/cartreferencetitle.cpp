/*
 * Writes and reads cart references by fixed byte positions: the prefix at 0 to 3, the rack at 4 to
 * 6, the slot at 7 to 9, then the title, which slotOf ignores.
 */
#include "timed/cartreferencetitle.h"

#include "common/cartdragdata.h"
#include "common/pstring.h"

namespace {

const QByteArray prefix("CART");
constexpr int digitsEnd = 10;

int threeDigits(const QByteArray& title, int from)
{
    // The caller must have checked the digits; "014" gives 0 * 100 + 1 * 10 + 4 = 14.
    return (title[from] - '0') * 100 + (title[from + 1] - '0') * 10 + (title[from + 2] - '0');
}

} // namespace

QByteArray CartReferenceTitle::make(int rack, int cart, const QString& cartTitle)
{
    // The padding never shortens a number: 1000 would take four digits and shift what follows.
    return prefix + QByteArray::number(rack).rightJustified(3, '0') + QByteArray::number(cart).rightJustified(3, '0')
           + PString::encode(cartTitle);
}

bool CartReferenceTitle::isCartReference(const QByteArray& title)
{
    if (title.size() < digitsEnd || !title.startsWith(prefix))
        return false;
    for (int i = prefix.size(); i < digitsEnd; ++i)
        if (title[i] < '0' || title[i] > '9')
            return false;
    return true;
}

std::optional<CartDragRef> CartReferenceTitle::slotOf(const QByteArray& title)
{
    // The form comes first because threeDigits reads its bytes unchecked.
    if (!isCartReference(title))
        return std::nullopt;
    const int rack = threeDigits(title, 4);
    const int cart = threeDigits(title, 7);
    if (rack >= CartDragData::rackCount || cart >= CartDragData::cartsPerRack)
        return std::nullopt;
    return CartDragRef{rack, cart};
}
