#pragma once

#include <QColor>
#include <QWidget>

// A colour sample: the whole area in the colour, framed in black.
class SwatchCanvas : public QWidget {
    Q_OBJECT

public:
    explicit SwatchCanvas(QWidget* parent = nullptr);

    void setColor(const QColor& color);
    QColor color() const { return color_; }

    // Fills and frames the canvas on `g`, whose size is the canvas's.
    void Paint(QPainter& g) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
};
