#pragma once

#include <QString>

// The modal question of a rack editing command: a message, an explanation and
// up to three buttons (action, alternate, cancel).
struct EditingQuestion {
    QString message;
    QString explanation;
    QString actionCaption;
    QString alternateCaption; // empty: the alternate button is hidden
    bool caution = false; // the caution icon
    bool cancelIsDefault = false; // else the platform's default button
};

// Asks the question and waits for the answer. App hands out the one in use.
class EditingConfirmation {
public:
    enum class Answer { Action, Alternate, Cancel };

    virtual ~EditingConfirmation() = default;
    virtual Answer Ask(const EditingQuestion& question) = 0;
};

// The question in a Qt message box.
class MessageBoxEditingConfirmation : public EditingConfirmation {
public:
    Answer Ask(const EditingQuestion& question) override;
};
