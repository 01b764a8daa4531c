/*
 * Paints a framed colour sample and repaints at once when the colour changes.
 */
#include "editors/swatchcanvas.h"

#include <QPainter>

SwatchCanvas::SwatchCanvas(QWidget* parent) : QWidget(parent) {}

void SwatchCanvas::setColor(const QColor& color)
{
    color_ = color;
    repaint();
}

void SwatchCanvas::Paint(QPainter& g) const
{
    const QRect whole(0, 0, width(), height());
    g.fillRect(whole, color_);
    g.setPen(QColor(0, 0, 0));
    g.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one past the rectangle's size, so it is shrunk to keep the right
    // and bottom edges visible.
    g.drawRect(whole.adjusted(0, 0, -1, -1));
}

void SwatchCanvas::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    Paint(g);
}
