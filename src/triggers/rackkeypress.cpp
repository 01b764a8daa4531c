/*
 * Translates a Qt key event into the key text and Control flag that RackKeyboard works with.
 * Navigation keys are looked up first, then printable keys held with Ctrl are rebuilt from their
 * key code, and all others keep the text Qt supplied.
 */
#include "triggers/rackkeypress.h"

#include <QKeyEvent>
#include <optional>

namespace {
constexpr int firstPrintable = 0x20;
constexpr int lastPrintable = 0x7E;

std::optional<int> navigationCode(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Home:
        return 1;
    // The keypad's Enter stays distinct from Return (13), so RackKeyboard does not play or stop
    // the selection on it but tries it as a hot key.
    case Qt::Key_Enter:
        return 3;
    case Qt::Key_End:
        return 4;
    case Qt::Key_Help:
        return 5;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab; both give the same text.
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_PageUp:
        return 11;
    case Qt::Key_PageDown:
        return 12;
    case Qt::Key_Return:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Left:
        return 28;
    case Qt::Key_Right:
        return 29;
    case Qt::Key_Up:
        return 30;
    case Qt::Key_Down:
        return 31;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_Delete:
        return 127;
    default:
        return std::nullopt;
    }
}

// Ctrl is the command key, with which a key gives its own character; the
// control character Qt reports instead would turn Ctrl+[ into Escape and
// Ctrl+K into Page Up.
QString commandKeyText(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // Qt's codes for printable ASCII keys equal the character, with letters in upper case. Ctrl+A
    // arrives as 65 and becomes "a", while Ctrl+Shift+A stays "A".
    const QChar character(qtKey);
    if (!character.isLetter())
        return QString(character);
    return QString(modifiers.testFlag(Qt::ShiftModifier) ? character.toUpper() : character.toLower());
}
} // namespace

bool RackKeyPress::isControl(Qt::KeyboardModifiers modifiers)
{
    return modifiers.testFlag(Qt::MetaModifier) || modifiers.testFlag(Qt::ControlModifier);
}

RackKeyPress RackKeyPress::of(const QKeyEvent& event)
{
    return of(event.key(), event.modifiers(), event.text());
}

RackKeyPress RackKeyPress::of(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text)
{
    RackKeyPress press;
    press.control = isControl(modifiers);
    if (const std::optional<int> code = navigationCode(qtKey))
        press.key = QString(QChar(*code));
    else if (modifiers.testFlag(Qt::ControlModifier) && qtKey >= firstPrintable && qtKey <= lastPrintable)
        press.key = commandKeyText(qtKey, modifiers);
    else
        press.key = text;
    return press;
}
