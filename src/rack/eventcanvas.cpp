#include "rack/eventcanvas.h"

#include <QDragEnterEvent>
#include <QPainter>

EventCanvas::EventCanvas(QWidget* parent) : QWidget(parent) {}

void EventCanvas::paintEvent(QPaintEvent* event)
{
    if (!onPaint) {
        QWidget::paintEvent(event);
        return;
    }
    QPainter g(this);
    onPaint(g);
}

void EventCanvas::dragEnterEvent(QDragEnterEvent* event)
{
    if (acceptsDrag && acceptsDrag(*event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void EventCanvas::dragMoveEvent(QDragMoveEvent* event)
{
    if (acceptsDrag && acceptsDrag(*event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void EventCanvas::dropEvent(QDropEvent* event)
{
    if (!onDrop || !acceptsDrag || !acceptsDrag(*event)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    onDrop(event);
}

void EventCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!onDoubleClick) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    onDoubleClick();
}
