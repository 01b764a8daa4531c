#pragma once

#include <QWidget>
#include <functional>

class QDropEvent;
class QPainter;

// A plain drawing area whose paint, drop and double-click events go to the
// window that made it, so that the window keeps the behaviour in its own
// handlers. An event without a handler does what a QWidget does.
class EventCanvas : public QWidget {
    Q_OBJECT

public:
    explicit EventCanvas(QWidget* parent = nullptr);

    std::function<void(QPainter&)> onPaint;
    // Whether a drag may be dropped here.
    std::function<bool(const QDropEvent&)> acceptsDrag;
    // Runs from the event loop once the drop is answered, with what it carried.
    std::function<void(QDropEvent*)> onDrop;
    std::function<void()> onDoubleClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void answer(QDragMoveEvent& event) const;
};
