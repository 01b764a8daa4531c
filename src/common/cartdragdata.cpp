/*
 * Turns a cart's rack and slot into drag text and back. Decoding is strict, so that text accepted
 * here is exactly what encode() would produce for the same slot.
 */
#include "common/cartdragdata.h"

#include <QMimeData>

namespace {

// Digits only, no leading zero unless the number is 0; none when not a number in 0..limit-1.
std::optional<int> strictIndex(QByteArrayView digits, int limit)
{
    // Two digits cover both limits, 50 and 75, and keep the sum below from overflowing on long
    // input.
    if (digits.isEmpty() || digits.size() > 2 || (digits.size() > 1 && digits.front() == '0'))
        return std::nullopt;
    int value = 0;
    for (const char ch : digits) {
        if (ch < '0' || ch > '9')
            return std::nullopt;
        value = value * 10 + (ch - '0');
    }
    if (value >= limit)
        return std::nullopt;
    return value;
}

} // namespace

QByteArray CartDragData::encode(const CartDragRef& ref)
{
    return QByteArray::number(ref.rack) + ' ' + QByteArray::number(ref.cart);
}

std::optional<CartDragRef> CartDragData::decode(const QByteArray& text)
{
    // Splits at the first blank: "3 12" is rack 3, slot 12. With two blanks the second falls into
    // the slot part and is refused as a non-digit.
    const qsizetype blank = text.indexOf(' ');
    if (blank < 0)
        return std::nullopt;
    const QByteArrayView view(text);
    const auto rack = strictIndex(view.first(blank), rackCount);
    const auto cart = strictIndex(view.sliced(blank + 1), cartsPerRack);
    if (!rack || !cart)
        return std::nullopt;
    return CartDragRef{*rack, *cart};
}

// The object has no parent; the caller owns it until it is handed to a drag.
QMimeData* CartDragData::makeMimeData(const CartDragRef& ref)
{
    auto* data = new QMimeData;
    data->setData(mimeType, encode(ref));
    return data;
}

std::optional<CartDragRef> CartDragData::fromMimeData(const QMimeData* data)
{
    if (!data || !data->hasFormat(mimeType))
        return std::nullopt;
    return decode(data->data(mimeType));
}
