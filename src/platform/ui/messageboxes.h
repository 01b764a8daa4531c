#pragma once

#include <QString>

// The modal message box with one OK button. Production shows Qt's; tests
// record the texts instead of blocking on a dialog.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Returns once the user has dismissed the box.
    virtual void Show(const QString& text) = 0;
};

class QtMessageBoxes : public MessageBoxes {
public:
    void Show(const QString& text) override;
};
