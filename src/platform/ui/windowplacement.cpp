#include "platform/ui/windowplacement.h"

#include <QGuiApplication>
#include <QMargins>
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

qint64 areaOf(const QSize& size)
{
    return qint64(size.width()) * size.height();
}

// The desktop's screens, the window's own first.
QList<QRect> desktopAreas(const QWidget& window)
{
    const QScreen* home = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    QList<QRect> areas;
    if (home)
        areas << home->availableGeometry();
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != home)
            areas << screen->availableGeometry();
    return areas;
}

} // namespace

void WindowPlacement::apply(QWidget& window, std::optional<QPoint> place, const QSize& size)
{
    apply(window, place, size, desktopAreas(window), Cut::AsTheScreenLeaves);
}

void WindowPlacement::apply(QWidget& window, std::optional<QPoint> place, const QSize& size, const QList<QRect>& areas, Cut cut)
{
    const QMargins frame = frameOf(window);
    const QSize wanted = allowed(window, size);
    if (place)
        for (const QRect& screen : areas) {
            const QRect area = screen.marginsRemoved(frame);
            if (!area.contains(*place))
                continue;
            const QRect bounds(*place, allowed(window, wanted.boundedTo(QSize(area.right() - place->x() + 1,
                                                                              area.bottom() - place->y() + 1))));
            const bool mostKept = 2 * areaOf(bounds.size()) >= areaOf(wanted);
            if (area.contains(bounds) && (cut == Cut::AsTheScreenLeaves || mostKept)) {
                window.setGeometry(bounds);
                return;
            }
        }
    const QSize room = areas.isEmpty() ? wanted : areas.first().marginsRemoved(frame).size();
    window.resize(allowed(window, wanted.boundedTo(room)));
}
