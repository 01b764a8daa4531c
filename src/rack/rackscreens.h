#pragma once

#include <QList>
#include <QRect>

// The screens a rack window is fitted to and placed on. The desktop's own
// serve unless a test gives App a layout of its own.
class RackScreens {
public:
    struct Screen {
        QRect geometry; // the whole screen
        QRect available; // without panels and docks
    };

    virtual ~RackScreens() = default;
    // The main screen first.
    virtual QList<Screen> screens() const;
};
