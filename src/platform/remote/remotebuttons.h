#pragma once

#include <QObject>

// The buttons of a remote control. Buttons are reported by the identifiers
// below; a remote without one of them simply never reports it.
class RemoteButtons : public QObject {
    Q_OBJECT

public:
    enum Button { Plus = 2, Minus = 4, Play = 16, Right = 32, Left = 64 };

    using QObject::QObject;

    // A remote was found and opened.
    virtual bool available() const = 0;
    virtual void startListening() = 0;
    virtual void stopListening() = 0;
    // Keeps the remote's buttons from every other program; true when granted.
    virtual bool setExclusive(bool exclusive) = 0;

signals:
    // A button went down (pressed) or up; a button held down is reported once.
    void buttonPressed(int button, bool pressed, int count);
};
