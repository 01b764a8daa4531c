#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <optional>

class QIODevice;

// A rack of the older fixed-record format, read only: a 256-byte name, 75
// records of 1336 bytes, the cart-size code and 75 file references. The file
// is read whole before anything of it is used, so a short or damaged one
// changes nothing.
class OldRackFile {
public:
    static constexpr int cartCount = 75;
    static constexpr int nameFieldWidth = 256;
    static constexpr int recordSize = 1336;
    static constexpr int titleFieldWidth = 253;
    static constexpr qint64 referencesOffset = 4 + nameFieldWidth + qint64(cartCount) * recordSize + 8 + 4;

    struct Cart {
        QByteArray title;
        quint8 volume = 0;
        quint8 hotkey = 0; // a character code; 0 for none
        quint8 modifiers = 0;
        QColor buttonColor;
        quint32 duration = 0;
        bool abort = false;
        bool looping = false;
        quint8 fadeRate = 0;
        bool oneShot = false;
        QString file;
    };

    QByteArray rackName;
    quint32 cartSize = 0;
    QVector<Cart> carts;

    // The whole file, or none when it is shorter than its layout or a file
    // reference runs past its end.
    static std::optional<OldRackFile> Read(QIODevice& device, const QString& sandboxFolder);
};
