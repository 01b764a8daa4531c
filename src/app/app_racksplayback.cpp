/*
 * Stops playback, sets fade rates and updates carts across the rack windows App holds. The methods
 * walk the racks through forEachRack and reach single carts through forEachCart; both skip null
 * entries. The two stop methods also end playlist movies.
 */
#include "app/app.h"

#include "cart/cartclass.h"
#include "playlist/playlistwindows.h"
#include "rack/rackwindow.h"

#include <algorithm>
#include <functional>

namespace {

// Every rack window that exists, shown or hidden, in rack order.
void forEachRack(App& a, const std::function<void(RackWindow&)>& act)
{
    for (int i = 0; i <= a.numRacks() && i < a.racks().size(); ++i) {
        if (a.racks()[i])
            act(*a.racks()[i]);
    }
}

void forEachCart(RackWindow& rack, const std::function<void(CartClass&)>& act)
{
    // Bounded by numCarts and by the container's size, so a count larger than the container never
    // indexes past its end.
    for (qint64 j = 0; j < rack.numCarts && j < rack.carts().size(); ++j) {
        if (rack.cart(j))
            act(*rack.cart(j));
    }
}

} // namespace

void App::StopAllRacksPlayback()
{
    forEachRack(*this, [](RackWindow& rack) { rack.ForceAbortAllCarts(); });
    PlayListWindows::StopAllMovies();
}

// Stops playing carts one by one through StopPlaying, where StopAllRacksPlayback force-aborts
// whole racks.
void App::StopAllRacksPlaybackCanFade()
{
    forEachRack(*this, [](RackWindow& rack) {
        forEachCart(rack, [](CartClass& cart) {
            if (!cart.playing)
                return;
            cart.StopPlaying();
            cart.update();
        });
    });
    PlayListWindows::StopAllMovies();
}

void App::SetFadeRateForAllOpenRacks(qint64 fadeRate)
{
    // A rate of 0 or below would leave every later fade running for ever.
    const qint64 rate = std::max<qint64>(fadeRate, 1);
    forEachRack(*this, [rate](RackWindow& rack) {
        // Carts in hidden rack windows keep the rate they had.
        if (rack.isVisible())
            forEachCart(rack, [rate](CartClass& cart) { cart.fadeRate = rate; });
    });
}

void App::UpdateAllRacksAndCarts()
{
    forEachRack(*this, [](RackWindow& rack) { forEachCart(rack, [](CartClass& cart) { cart.update(); }); });
}
