#pragma once

#include <QString>

// The modal message boxes: one with an OK button, one asking a question with
// three buttons. Production shows Qt's; tests record the texts and answer
// instead of blocking on a dialog.
class MessageBoxes {
public:
    // The button of a question that was pressed; Escape and the close box
    // count as the cancel button.
    enum class Answer { Default, Cancel, Alternate };

    virtual ~MessageBoxes() = default;
    // Returns once the user has dismissed the box.
    virtual void Show(const QString& text) = 0;
    // The default button is pressed by Return, the cancel button by Escape.
    virtual Answer Ask(const QString& text, const QString& defaultButton, const QString& cancelButton,
                       const QString& alternateButton) = 0;
};

class QtMessageBoxes : public MessageBoxes {
public:
    void Show(const QString& text) override;
    Answer Ask(const QString& text, const QString& defaultButton, const QString& cancelButton,
               const QString& alternateButton) override;
};
