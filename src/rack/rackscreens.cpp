/*
 * Asks Qt for the desktop's screens on each call and lists the primary one first, then the others,
 * so that it appears only once.
 */
#include "rack/rackscreens.h"

#include <QGuiApplication>
#include <QScreen>

QList<RackScreens::Screen> RackScreens::screens() const
{
    QList<Screen> list;
    if (QScreen* primary = QGuiApplication::primaryScreen())
        list << Screen{primary->geometry(), primary->availableGeometry()};
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            list << Screen{screen->geometry(), screen->availableGeometry()};
    return list;
}
