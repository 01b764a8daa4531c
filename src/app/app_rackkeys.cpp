// App's delivery of remote-control key presses to the rack windows.

#include "app/app.h"

#include "rack/rackwindow.h"
#include "triggers/rackkeyboard.h"

void App::SendAKeyToAllRacks(const QString& key)
{
    // Given to every window, a rack switch would be made once per window and
    // with several windows could end where it began: it goes to one.
    const int code = RackKeyboard::codeOf(key);
    const bool switchesRacks = code == RackKeyboard::pageUp || code == RackKeyboard::pageDown;
    for (qint64 i = 0; i < numRacks_ && i < racks_.size(); ++i) {
        RackWindow* rack = racks_[i];
        if (!rack)
            continue;
        RackKeyboard::of(*rack).DoKeyDown(key);
        if (switchesRacks)
            return;
    }
}
