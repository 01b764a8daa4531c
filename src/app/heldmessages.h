#pragma once

#include "platform/ui/messageboxes.h"

#include <QStringList>
#include <functional>

// Keeps message boxes back until they can be shown from the running event
// loop: a modal box opened earlier would hold back everything after it, and a
// quit asked for while it is open would be lost. A question cannot wait for
// its answer, so it goes to `shown` at once.
class HeldMessages : public MessageBoxes {
public:
    explicit HeldMessages(MessageBoxes& shown) : shown_(shown) {}

    void Show(const QString& text) override { held_ << text; }
    Answer Ask(const QString& text, const QString& defaultButton, const QString& cancelButton,
               const QString& alternateButton) override
    {
        return shown_.Ask(text, defaultButton, cancelButton, alternateButton);
    }

    // Shows the held texts one after another, until `stop` says a quit has
    // begun; the held list is empty afterwards.
    void ShowHeld(const std::function<bool()>& stop);

private:
    MessageBoxes& shown_;
    QStringList held_;
};
