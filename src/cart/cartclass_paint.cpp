#include "cart/cartclass.h"

#include "app/app.h"
#include "cart/cartpainter.h"
#include "player/soundplayer.h"

#include <QDateTime>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Whole seconds of a player time, kept within what the fields can hold.
qint64 wholeSeconds(double seconds)
{
    if (!std::isfinite(seconds))
        return 0;
    return qint64(std::clamp(seconds, -1.0e12, 1.0e12));
}

} // namespace

void CartClass::Event_Paint(QPainter& g, int clockSecond)
{
    UpdateTimesFromPlayer();
    CartPainter(g, *this, clockSecond).Paint();
}

void CartClass::UpdateTimesFromPlayer()
{
    if (!hasPlayer())
        return;
    // The times count the part that plays, from the in point to the out point.
    const double in = double(startOffset) + startOffsetFraction;
    const double out = m->Duration() - (double(endOffset) + endOffsetFraction);
    const double length = std::max(out - in, 0.0);
    const double played = std::clamp(m->time() / m->TimeScale() - in, 0.0, length);
    duration = wholeSeconds(length);
    elapsed = playing || app().preferences().prefsZeroPlayedDuration ? wholeSeconds(played) : 0;
    remaining = duration - elapsed;
}

void CartClass::paintEvent(QPaintEvent*)
{
    // Zones lie whole minutes apart, so the second is the same in UTC, which
    // spares a time-zone lookup on every cart's every paint.
    const int second = int(QDateTime::currentMSecsSinceEpoch() / 1000 % 60);
    QPainter g(this);
    Event_Paint(g, second);
}
