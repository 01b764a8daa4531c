#pragma once

#include "platform/ui/keyboardstate.h"
#include "platform/ui/messageboxes.h"

// What an App made inside the bench needs in place of a user: messages that
// nobody reads and a keyboard on which nothing is held.
class SilentMessages : public MessageBoxes {
public:
    void Show(const QString&) override {}
    Answer Ask(const QString&, const QString&, const QString&, const QString&) override { return Answer::Cancel; }
};

class NoKeys : public KeyboardState {
public:
    bool isAKeyDown() const override { return false; }
    bool isShiftDown() const override { return false; }
    bool isControlDown() const override { return false; }
};
