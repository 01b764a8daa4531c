#pragma once

#include "platform/ui/keyboardstate.h"
#include "platform/ui/messageboxes.h"

#include <QList>
#include <QStringList>
#include <functional>

class FakeMessageBoxes : public MessageBoxes {
public:
    void Show(const QString& text) override
    {
        shown << text;
        if (whileShown)
            whileShown(text);
    }
    // Records the question with its buttons ("text|yes|no|alternate") and
    // gives the next answer, Cancel once they are used up.
    Answer Ask(const QString& text, const QString& defaultButton, const QString& cancelButton,
               const QString& alternateButton) override
    {
        asked << QStringList{text, defaultButton, cancelButton, alternateButton}.join(QLatin1Char('|'));
        return answers.isEmpty() ? Answer::Cancel : answers.takeFirst();
    }
    QStringList shown;
    QStringList asked;
    QList<Answer> answers;
    // What happens while a box is open (a quit, say); nothing when empty.
    std::function<void(const QString&)> whileShown;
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
