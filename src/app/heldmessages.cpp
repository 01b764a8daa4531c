/*
 * Empties the held list before showing anything, so texts cut off by `stop` are dropped.
 */
#include "app/heldmessages.h"

#include <utility>

void HeldMessages::ShowHeld(const std::function<bool()>& stop)
{
    const QStringList texts = std::exchange(held_, {});
    for (const QString& text : texts) {
        if (stop())
            return;
        shown_.Show(text);
    }
}
