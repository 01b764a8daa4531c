/*
 * Filters the application's events and sends key presses in rack windows to that rack's keyboard.
 * Other windows and event types pass through untouched, while rack key events stop here, before
 * the focused control sees them.
 */
#include "triggers/rackkeyrouter.h"

#include "rack/rackwindow.h"
#include "triggers/functionkeys.h"
#include "triggers/rackkeyboard.h"
#include "triggers/rackkeypress.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>

namespace {
RackWindow* rackWindowOf(QObject* watched)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    // The menu bar, opened from the keyboard, steps through its menus itself.
    if (qobject_cast<QMenuBar*>(widget))
        return nullptr;
    return widget ? qobject_cast<RackWindow*>(widget->window()) : nullptr;
}
} // namespace

void RackKeyRouter::install()
{
    // Becomes null when the application object deletes the router, so a later install can make a
    // new one.
    static QPointer<RackKeyRouter> router;
    if (router || !qApp)
        return;
    router = new RackKeyRouter(qApp);
    qApp->installEventFilter(router);
}

bool RackKeyRouter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        break;
    case QEvent::ApplicationDeactivate:
        // Releases made while another application is active may never arrive, which would leave a
        // key held.
        FunctionKeys::shared().clear();
        return false;
    default:
        return false;
    }
    RackWindow* rack = rackWindowOf(watched);
    if (!rack)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::KeyRelease) {
        // Auto-repeat also sends releases while the key is still down.
        if (!key->isAutoRepeat())
            FunctionKeys::shared().release(key->key());
        return true;
    }
    // Must precede Event_KeyDown, which asks for the held function key.
    FunctionKeys::shared().press(key->key());
    return RackKeyboard::of(*rack).Event_KeyDown(RackKeyPress::of(*key));
}
