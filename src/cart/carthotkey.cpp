/*
 * Cuts typed text to one hot key: F1 to F15 stay whole, otherwise the first character is kept, so
 * F16 gives F.
 */
#include "cart/carthotkey.h"

namespace CartHotKey {

QString FromTyped(const QString& typed)
{
    if (typed.size() >= 2 && typed.size() <= 3 && typed.startsWith(u'F')) {
        bool isNumber = false;
        const int n = typed.mid(1).toInt(&isNumber);
        if (isNumber && n >= 1 && n <= 15 && typed.at(1) != u'0' && typed.at(1).isDigit())
            return typed;
    }
    if (typed.isEmpty())
        return {};
    // A surrogate pair is one character and keeps both halves.
    return typed.left(typed.at(0).isHighSurrogate() && typed.size() > 1 ? 2 : 1);
}

} // namespace CartHotKey
