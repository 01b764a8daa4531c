#pragma once

#include <QGlyphRun>
#include <QList>
#include <QString>

class QFont;
class QPaintDevice;
class QPainter;
class QPointF;

// A line of text laid out once and drawn from its glyphs: shaping is the
// dearest part of painting a cart, and a cart's texts rarely change. Drawn
// at a baseline, it covers the same pixels as the painter's own drawText.
class ShapedText {
public:
    // The layout of `text` in `font` on `device`, kept for the next paint.
    static const ShapedText& of(const QString& text, const QFont& font, const QPaintDevice& device);

    // With the painter's pen.
    void draw(QPainter& g, const QPointF& baseline) const;

private:
    QList<QGlyphRun> runs_;
    double ascent_ = 0;
    QString unbroken_; // drawn by the painter itself, which a layout would break
};
