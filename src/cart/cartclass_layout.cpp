#include "cart/cartclass.h"
#include "cart/cartfonts.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <iterator>

namespace {

struct SizeLayout {
    qint64 titleFontSize;
    qint64 titleWidthLimit;
    qint64 hotkeyStartSize;
    qint64 hotkeyWidthLimit;
};

// By size code 0, 1 and 2.
constexpr SizeLayout sizeLayouts[] = {
    {12, 150, 14, 18},
    {14, 190, 16, 22},
    {16, 270, 18, 28},
};

constexpr qint64 smallestHotkeySize = 6;

const SizeLayout* layoutFor(qint64 cartSize)
{
    return cartSize >= 0 && cartSize < qint64(std::size(sizeLayouts)) ? &sizeLayouts[cartSize] : nullptr;
}

double exactWidth(const QFont& font, const QPaintDevice* device, const QString& text)
{
    return QFontMetricsF(font, device).horizontalAdvance(text);
}

} // namespace

void CartClass::SetDrawingInformation()
{
    // Measuring text is the dearest part of opening a rack, and a cart's
    // file, unlike these, changes nothing of what is measured.
    const DrawingInputs inputs{title, hotkey, boldText, cartSize};
    if (drawingInputs_ && *drawingInputs_ == inputs)
        return;
    drawingInputs_ = inputs;
    // Only the device's resolution matters to the measures.
    static const QImage scratch(1, 1, QImage::Format_ARGB32);
    const SizeLayout* layout = layoutFor(cartSize);
    if (layout)
        titleFontSize = layout->titleFontSize;
    const qint64 titleLimit = layout ? layout->titleWidthLimit : 0;

    const QFont titleFont = CartFonts::make(CartFonts::Face::Title, double(titleFontSize), boldText, scratch);
    QString fitted = title;
    while (qint64(exactWidth(titleFont, &scratch, fitted)) > titleLimit)
        fitted = ShortenStringByOne(fitted);
    drawingTitle = fitted;

    if (!layout)
        return;
    qint64 size = layout->hotkeyStartSize;
    for (;;) {
        const QFont hotkeyFont = CartFonts::make(CartFonts::Face::Marks, double(size), true, scratch);
        if (exactWidth(hotkeyFont, &scratch, hotkey) <= double(layout->hotkeyWidthLimit) || size <= smallestHotkeySize)
            break;
        --size;
    }
    hotkeyTextSize = size;
}

qint64 CartClass::GetStringWidth(QPainter& g, const QString& text)
{
    return qint64(exactWidth(g.font(), g.device(), text));
}

QString CartClass::ShortenStringByOne(const QString& text)
{
    // A character is what the reader sees as one: a letter with its accents,
    // or a character outside the basic plane, goes as a whole.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    const qsizetype last = finder.toPreviousBoundary();
    return last < 0 ? QString() : text.left(last);
}
