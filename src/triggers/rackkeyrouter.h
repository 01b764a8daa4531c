#pragma once

#include <QObject>

// Hands every key press made in a rack window to that rack's keyboard,
// whichever of its controls has the focus, so that no slider, scroll bar
// or button takes Space, Tab or the arrows; it also keeps the state of the
// function keys. One per application, watching all of its events.
class RackKeyRouter : public QObject {
    Q_OBJECT

public:
    // Idempotent; needs the application object.
    static void install();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
