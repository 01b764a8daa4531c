/*
 * Forwards paint, drop and double-click events to callbacks that the owner sets. Drag enter and
 * move both ask acceptsDrag; a drop asks it again, then saves what it needs so that onDrop can run
 * after the event has been answered.
 */
#include "rack/eventcanvas.h"

#include "platform/ui/dropanswer.h"

#include <QDragEnterEvent>
#include <QMimeData>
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
    answer(*event);
}

void EventCanvas::dragMoveEvent(QDragMoveEvent* event)
{
    answer(*event);
}

void EventCanvas::answer(QDragMoveEvent& event) const
{
    if (acceptsDrag && acceptsDrag(event))
        DropAnswer::acceptAsCopy(event);
    else
        event.ignore();
}

void EventCanvas::dropEvent(QDropEvent* event)
{
    if (!onDrop || !acceptsDrag || !acceptsDrag(*event)) {
        event->ignore();
        return;
    }
    // The event lives only as long as this handler, so the later call works from kept data,
    // position and modifiers, put into a new event.
    const std::shared_ptr<const QMimeData> data = DropAnswer::keep(event->mimeData());
    const QPointF position = event->position();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    DropAnswer::acceptThenRun(*event, this, [this, data, position, modifiers] {
        QDropEvent kept(position, Qt::CopyAction, data.get(), Qt::NoButton, modifiers);
        onDrop(&kept);
    });
}

void EventCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!onDoubleClick) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    onDoubleClick();
}
