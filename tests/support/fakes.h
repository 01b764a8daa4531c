#pragma once

#include "platform/ui/keyboardstate.h"
#include "platform/ui/messageboxes.h"

#include <QStringList>

class FakeMessageBoxes : public MessageBoxes {
public:
    void Show(const QString& text) override { shown << text; }
    QStringList shown;
};

class FakeKeyboardState : public KeyboardState {
public:
    bool isAKeyDown() const override { return aKey; }
    bool isShiftDown() const override { return shift; }
    bool isControlDown() const override { return control; }
    bool aKey = false;
    bool shift = false;
    bool control = false;
};
