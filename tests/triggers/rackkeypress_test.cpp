/*
 * Checks the two translations a key goes through before a rack sees it. RackKeyPress::of turns a
 * Qt key, its modifiers and its text into the text that racks dispatch, plus a Control flag, and
 * FunctionKeys keeps track of which function keys are held and names the highest. Both are tested
 * as plain values, without a window or an event.
 */
#include "triggers/functionkeys.h"
#include "triggers/rackkeypress.h"

#include <gtest/gtest.h>

namespace {
QString code(int c)
{
    return QString(QChar(c));
}
} // namespace

TEST(RackKeyPress, KeysBecomeTheTextsTheRackDispatches)
{
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        QString expected;
        bool control;
    };
    // Several keys share a text and have to be told apart by their key code. Return and the
    // keypad's Enter both arrive as character 13, but Enter becomes 3. Ctrl+K arrives as character
    // 11, the code used for Page Up, so with Control held the letter is rebuilt from the key, with
    // Shift deciding its case.
    const Case cases[] = {
        {"page up", Qt::Key_PageUp, Qt::NoModifier, {}, code(11), false},
        {"page down", Qt::Key_PageDown, Qt::NoModifier, {}, code(12), false},
        {"return", Qt::Key_Return, Qt::NoModifier, code(13), code(13), false},
        {"keypad enter is not return", Qt::Key_Enter, Qt::KeypadModifier, code(13), code(3), false},
        {"escape", Qt::Key_Escape, Qt::NoModifier, code(27), code(27), false},
        {"left", Qt::Key_Left, Qt::NoModifier, {}, code(28), false},
        {"right", Qt::Key_Right, Qt::NoModifier, {}, code(29), false},
        {"up", Qt::Key_Up, Qt::NoModifier, {}, code(30), false},
        {"down", Qt::Key_Down, Qt::NoModifier, {}, code(31), false},
        {"space", Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), code(32), false},
        {"tab", Qt::Key_Tab, Qt::NoModifier, code(9), code(9), false},
        {"a letter as typed", Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), QStringLiteral("a"), false},
        {"a capital", Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"), QStringLiteral("A"), false},
        {"a non-ASCII character", Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("é"), QStringLiteral("é"), false},
        {"Ctrl+K is the letter, not page up", Qt::Key_K, Qt::ControlModifier, code(11), QStringLiteral("k"), true},
        {"Ctrl+Shift+K", Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, code(11), QStringLiteral("K"), true},
        {"Ctrl+[ is not escape", Qt::Key_BracketLeft, Qt::ControlModifier, code(27), QStringLiteral("["), true},
        {"Meta with an arrow is Control", Qt::Key_Left, Qt::MetaModifier, {}, code(28), true},
        {"Ctrl with an arrow is Control", Qt::Key_Down, Qt::ControlModifier, {}, code(31), true},
        {"Alt is not Control", Qt::Key_Left, Qt::AltModifier, {}, code(28), false},
        {"a modifier alone gives no text", Qt::Key_Shift, Qt::ShiftModifier, {}, {}, false},
    };
    for (const Case& c : cases) {
        const RackKeyPress press = RackKeyPress::of(c.key, c.modifiers, c.text);
        // An empty expected text, as for Shift alone, means that the key has nothing to dispatch
        // by itself.
        EXPECT_EQ(press.key, c.expected) << c.name;
        EXPECT_EQ(press.control, c.control) << c.name;
    }
}

TEST(FunctionKeys, TheHighestHeldKeyWinsUntilItIsReleased)
{
    FunctionKeys keys;
    EXPECT_EQ(keys.heldName(), QString());
    keys.press(Qt::Key_F5);
    EXPECT_EQ(keys.heldName(), QStringLiteral("F5"));
    keys.press(Qt::Key_F2);
    keys.press(Qt::Key_F7);
    EXPECT_EQ(keys.heldName(), QStringLiteral("F7"));
    // With F7 gone the name falls back to F5, the highest key still held, and not to F2, which was
    // pressed later.
    keys.release(Qt::Key_F7);
    EXPECT_EQ(keys.heldName(), QStringLiteral("F5"));
    // The order is by number and not by text: as a string "F15" would sort before "F5".
    keys.press(Qt::Key_F15);
    EXPECT_EQ(keys.heldName(), QStringLiteral("F15"));
    keys.press(Qt::Key_F16);
    keys.press(Qt::Key_A);
    keys.clear();
    EXPECT_EQ(keys.heldName(), QString()) << "keys beyond F15 are not tracked and a clear forgets every key";
}
