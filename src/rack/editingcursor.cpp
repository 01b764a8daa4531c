/*
 * Qt stacks override cursors: the arrow empties the stack, while another shape replaces the top
 * entry, so repeated calls do not pile up.
 */
#include "rack/editingcursor.h"

#include <QCursor>
#include <QGuiApplication>

void EditingCursor::Set(Qt::CursorShape shape)
{
    if (shape == Qt::ArrowCursor) {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        return;
    }
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(QCursor(shape));
    else
        QGuiApplication::setOverrideCursor(QCursor(shape));
}
