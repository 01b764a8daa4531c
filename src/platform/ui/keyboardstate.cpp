#include "platform/ui/keyboardstate.h"

#include <QGuiApplication>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <cstdlib>

namespace {

bool isKeysymDown(KeySym symbol)
{
    if (!std::getenv("DISPLAY"))
        return false;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    char keys[32] = {};
    XQueryKeymap(display, keys);
    const KeyCode code = XKeysymToKeycode(display, symbol);
    XCloseDisplay(display);
    return code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0;
}

} // namespace

bool X11KeyboardState::isAKeyDown() const
{
    return isKeysymDown(XK_a);
}

bool X11KeyboardState::isShiftDown() const
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

bool X11KeyboardState::isControlDown() const
{
    // Control is Qt's Meta modifier, as for clicks (Ctrl is the command key);
    // a held Ctrl counts as well.
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    return held.testFlag(Qt::MetaModifier) || held.testFlag(Qt::ControlModifier);
}
