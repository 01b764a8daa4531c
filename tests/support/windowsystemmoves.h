#pragma once

#include <QCoreApplication>
#include <QMoveEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

// Moves a shown window as the window system reports a move: by the window
// manager or by the operator's drag, so a spontaneous event.
inline void moveAsTheWindowSystem(QWidget& window, const QPoint& by)
{
    const QPoint from = window.pos();
    window.move(from + by);
    QCoreApplication::processEvents();
    QMoveEvent moved(window.pos(), from);
    QSpontaneKeyEvent::setSpontaneous(&moved);
    static_cast<QObject&>(window).event(&moved);
}
