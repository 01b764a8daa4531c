#pragma once

#include "cart/cartclass.h"
#include "rack/rackwindow.h"

#include <algorithm>
#include <cmath>

// What the rack's playback sources share: the passes over carts 0 to
// numCarts - 1, in increasing order and passing over empty cells, and the
// master volume slider's scale.
namespace RackPlayback {

template <typename Visit> void forEachCart(RackWindow& rack, Visit visit)
{
    for (qint64 i = 0; i < rack.numCarts && i < rack.carts().size(); ++i)
        if (CartClass* c = rack.cart(i))
            visit(*c);
}

template <typename Visit> void forEachPlayingCart(RackWindow& rack, Visit visit)
{
    forEachCart(rack, [&](CartClass& c) {
        if (c.playing)
            visit(c);
    });
}

// The slider's whole percent of an output volume 0..1, the fraction dropped
// (0.567 shows as 56).
inline int sliderPercent(double volume)
{
    const double percent = 100.0 * volume;
    if (std::isnan(percent))
        return 0;
    return int(std::trunc(std::clamp(percent, 0.0, 100.0)));
}

} // namespace RackPlayback
