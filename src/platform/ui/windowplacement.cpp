#include "platform/ui/windowplacement.h"

#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace {

// The frame around the client area; none is known before the window is shown.
QMargins frameOf(const QWidget& window)
{
    const QRect client = window.geometry();
    const QRect frame = window.frameGeometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

QSize allowed(const QWidget& window, const QSize& size)
{
    return size.boundedTo(window.maximumSize()).expandedTo(window.minimumSize());
}

} // namespace

void WindowPlacement::apply(QWidget& window, std::optional<QPoint> place, const QSize& size)
{
    const QMargins frame = frameOf(window);
    const QSize wanted = allowed(window, size);
    if (place)
        for (const QScreen* screen : QGuiApplication::screens()) {
            const QRect area = screen->availableGeometry().marginsRemoved(frame);
            if (!area.contains(*place))
                continue;
            const QRect bounds(*place, allowed(window, wanted.boundedTo(QSize(area.right() - place->x() + 1,
                                                                               area.bottom() - place->y() + 1))));
            if (area.contains(bounds)) {
                window.setGeometry(bounds);
                return;
            }
        }
    const QScreen* home = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const QSize room = home ? home->availableGeometry().marginsRemoved(frame).size() : wanted;
    window.resize(allowed(window, wanted.boundedTo(room)));
}
