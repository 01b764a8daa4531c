#pragma once

#include <QString>
#include <Qt>

class QKeyEvent;

// A key press as the rack window's keyboard takes it: the key text, with
// the navigation keys as the one control character each that the racks'
// key codes use (Page Up 11, Page Down 12, Return 13, Escape 27, arrows 28
// to 31, the keypad's Enter 3), and whether the Control key was held.
struct RackKeyPress {
    QString key; // empty for a press that gives no character
    bool control = false;

    static RackKeyPress of(const QKeyEvent& event);
    static RackKeyPress of(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text);

    // The Control key of the racks' keyboard is Meta; Ctrl counts as well,
    // since the desktops keep Super with the arrows for themselves.
    static bool isControl(Qt::KeyboardModifiers modifiers);
};
