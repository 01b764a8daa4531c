#pragma once

#include <QFont>

class QPaintDevice;

// The faces a cart draws with, sized in pixels on the device they are used on,
// so that measuring on a scratch picture and drawing on the cart agree.
class CartFonts {
public:
    enum class Face {
        Title, // the title and the texts drawn after it
        Marks, // the hot key's measure, the marks and the playlist face
    };

    static QFont make(Face face, double pixelSize, bool bold, const QPaintDevice& device);
    // The largest size up to `pixelSize` at which `text` is at most `room`
    // pixels wide on the device.
    static double fittingSize(Face face, double pixelSize, bool bold, const QString& text, double room,
                              const QPaintDevice& device);
};
