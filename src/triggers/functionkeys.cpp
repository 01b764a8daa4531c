/*
 * Keeps one held flag per tracked function key, set and cleared by key events, and names the
 * highest one held.
 */
#include "triggers/functionkeys.h"

#include <Qt>

namespace {
// Relies on Qt numbering these keys consecutively: F3 gives 3, with its flag at index 2. Callers
// check isTracked first.
int numberOf(int qtKey)
{
    return qtKey - Qt::Key_F1 + 1;
}
} // namespace

FunctionKeys& FunctionKeys::shared()
{
    static FunctionKeys keys;
    return keys;
}

bool FunctionKeys::isTracked(int qtKey)
{
    return qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F15;
}

void FunctionKeys::press(int qtKey)
{
    if (isTracked(qtKey))
        held_[numberOf(qtKey) - 1] = true;
}

void FunctionKeys::release(int qtKey)
{
    if (isTracked(qtKey))
        held_[numberOf(qtKey) - 1] = false;
}

void FunctionKeys::clear()
{
    held_.fill(false);
}

QString FunctionKeys::heldName() const
{
    for (int number = count; number >= 1; --number)
        if (held_[number - 1])
            return QStringLiteral("F") + QString::number(number);
    return {};
}
