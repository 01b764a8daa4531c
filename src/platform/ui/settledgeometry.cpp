/*
 * Remembers the geometry a window was given and compares it with the present one, once a single
 * timer started by the first show has fired.
 */
#include "platform/ui/settledgeometry.h"

#include <QTimer>
#include <QWidget>

SettledGeometry::SettledGeometry(QWidget& window) : QObject(&window), window_(window) {}

void SettledGeometry::shown()
{
    // Later shows must not restart the timer, or settle would take the operator's changes as
    // given.
    if (armed_)
        return;
    armed_ = true;
    QTimer::singleShot(settleMs, this, &SettledGeometry::settle);
}

void SettledGeometry::settle()
{
    applied();
    settled_ = true;
}

void SettledGeometry::applied()
{
    given_ = window_.geometry();
}

bool SettledGeometry::changedByOperator() const
{
    return settled_ && window_.isVisible() && window_.geometry() != given_;
}
