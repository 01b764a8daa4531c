#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QtGlobal>

// What the remote protocol tells a client about one cart: the fields of its
// CART and TIME lines, read from the cart when the line is written.
struct RemoteCartSnapshot {
    int rackNum = 0;
    int cartNum = 0;
    QString title;
    bool hasPlayer = false; // a sound file is loaded; without one the title goes out as "-"
    QColor buttonColor;
    qint64 duration = 0;
    qint64 elapsed = 0;
    qint64 remaining = 0;
    bool playing = false; // kept while paused
    QByteArray titleBytes; // the title as the rack file stored it
};

// Where a cart sits: rack 0 to 49, cart 0 to 74. Ordered by rack, then cart,
// the order in which changed carts are reported.
struct RemoteCartKey {
    int rackNum = 0;
    int cartNum = 0;
    auto operator<=>(const RemoteCartKey&) const = default;
};
