#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class QMimeData;

// The slot a dragged cart came from: rack index 0..49, slot 0..74.
struct CartDragRef {
    int rack = 0;
    int cart = 0;
    bool operator==(const CartDragRef&) const = default;
};

// The drag data that names a cart inside a drag: the rack index and the slot
// in decimal with one blank between them. Carts, playlists and timed
// playlists all read and write it here.
class CartDragData {
public:
    static inline const QString mimeType = QStringLiteral("application/x-velmora-cart");

    static constexpr int rackCount = 50;
    static constexpr int cartsPerRack = 75;

    static QByteArray encode(const CartDragRef& ref);
    // Exactly two decimal numbers without sign or leading zeros and one blank
    // between them, within the rack and slot ranges; anything else is none.
    static std::optional<CartDragRef> decode(const QByteArray& text);

    // A new drag payload carrying the reference and nothing else.
    static QMimeData* makeMimeData(const CartDragRef& ref);
    static std::optional<CartDragRef> fromMimeData(const QMimeData* data);
};
