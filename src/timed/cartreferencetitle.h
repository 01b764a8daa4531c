#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

struct CartDragRef;

// The title of a timed playlist entry that plays a cart: "CART", the rack
// index and the slot as three digits each, then the cart's title when the
// entry was made ("CART002014Jingle"). Only that exact form names a cart, so
// a sound file whose name merely begins with "CART" stays a sound file.
namespace CartReferenceTitle {

QByteArray make(int rack, int cart, const QString& cartTitle);

// "CART" followed by six digits, whatever the numbers.
bool isCartReference(const QByteArray& title);

// The slot the title names; none for a title that is no cart reference or
// names a rack beyond 0..49 or a slot beyond 0..74.
std::optional<CartDragRef> slotOf(const QByteArray& title);

} // namespace CartReferenceTitle
