#pragma once

#include <QString>
#include <QWidget>

// The rack's clock: a line of text, left and centred upright as a label
// shows it, over its own background. Every rack shows the same second, so
// the text is laid out once for all of them, and a tick costs a paint only.
class ClockFace : public QWidget {
public:
    ClockFace(const QString& text, QWidget* parent);

    QString text() const { return text_; }
    // Repaints when the text changes.
    void setText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};
