#include "cart/cartfonts.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QStringList>
#include <algorithm>

QFont CartFonts::make(Face face, double pixelSize, bool bold, const QPaintDevice& device)
{
    QFont font;
    // The named faces are rare outside their home system; the next family is
    // the sans-serif that every Debian desktop has.
    const QString named = face == Face::Title ? QStringLiteral("Helvetica") : QStringLiteral("Geneva");
    font.setFamilies({named, QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setBold(bold);
    // Sizes are pixels (points at 72 dpi); Qt wants points at the device's dpi.
    const double dpi = device.logicalDpiY() > 0 ? device.logicalDpiY() : 72.0;
    font.setPointSizeF(std::max(pixelSize, 1.0) * 72.0 / dpi);
    return font;
}

double CartFonts::fittingSize(Face face, double pixelSize, bool bold, const QString& text, double room,
                              const QPaintDevice& device)
{
    constexpr double smallest = 1.0;
    constexpr double step = 0.1;
    double size = pixelSize;
    for (double width = QFontMetricsF(make(face, size, bold, device), &device).horizontalAdvance(text);
         width > room && size > smallest;
         width = QFontMetricsF(make(face, size, bold, device), &device).horizontalAdvance(text))
        // Hinting makes widths only nearly proportional to the size: scale,
        // then step down until it fits.
        size = std::max(smallest, std::min(size * room / width, size - step));
    return size;
}
