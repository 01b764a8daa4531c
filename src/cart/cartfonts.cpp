#include "cart/cartfonts.h"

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
