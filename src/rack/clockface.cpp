/*
 * Paints one line of text at the left edge, centred by the font's ascent and descent.
 */
#include "rack/clockface.h"

#include "cart/shapedtext.h"

#include <QFontMetricsF>
#include <QPainter>

ClockFace::ClockFace(const QString& text, QWidget* parent) : QWidget(parent), text_(text)
{
    // Opaque, a tick repaints the clock alone, not the window under it.
    setAutoFillBackground(true);
}

void ClockFace::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    update();
}

void ClockFace::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    g.setPen(palette().color(foregroundRole()));
    const QFontMetricsF metrics(font());
    // With a height of 40, an ascent of 12 and a descent of 4, top is 12 and the text is drawn at
    // y 24.
    const double top = (height() - (metrics.ascent() + metrics.descent())) / 2;
    ShapedText::of(text_, font(), *this).draw(g, QPointF(0, top + metrics.ascent()));
}
