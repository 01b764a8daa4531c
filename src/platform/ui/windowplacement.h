#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

// Where a window opens. A stored place is taken only where the whole window,
// its frame included, lies on one screen there, the size cut to what that
// screen leaves below and right of it; otherwise the window manager puts the
// window where it puts any new one and the window only takes its size, cut to
// the screen it opens on. Moving a window that has not been shown yet would
// hand the window manager a position of its own choosing: (0, 0), under the
// title bar.
class WindowPlacement {
public:
    // How much of the stored size a stored place may cut away.
    enum class Cut {
        AsTheScreenLeaves,
        // A window that would lose more than half of itself at its stored
        // place is mostly off screen there: the place is not taken.
        LessThanHalf,
    };

    // `place` is the client area's stored top-left corner, none when the
    // stored one is not to be used; `size` is the client area's stored size.
    static void apply(QWidget& window, std::optional<QPoint> place, const QSize& size);
    // The same on the screens whose areas for windows are `areas`, the one a
    // new window opens on first.
    static void apply(QWidget& window, std::optional<QPoint> place, const QSize& size, const QList<QRect>& areas, Cut cut);
};
