#pragma once

// Whether keys are held at this moment, independent of the event queue.
class KeyboardState {
public:
    virtual ~KeyboardState() = default;
    // The A key (virtual key code 0 of the usual layouts).
    virtual bool isAKeyDown() const = 0;
    virtual bool isShiftDown() const = 0;
    virtual bool isControlDown() const = 0;
};

// Reads the keymap from the X server; without an X display no key counts as held.
class X11KeyboardState : public KeyboardState {
public:
    bool isAKeyDown() const override;
    bool isShiftDown() const override;
    bool isControlDown() const override;
};
