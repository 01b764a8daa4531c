/*
 * Finds the cart in a slot: At rejects numbers outside the fixed limits, then leaves the search to
 * the subclass's cartAt.
 */
#include "transfer/cartslots.h"

#include "app/app.h"
#include "common/cartdragdata.h"
#include "rack/rackwindow.h"

CartClass* CartSlots::At(int rack, int cart) const
{
    const bool inRange = rack >= 0 && rack < CartDragData::rackCount && cart >= 0 && cart < CartDragData::cartsPerRack;
    if (!inRange)
        return nullptr;
    return cartAt(rack, cart);
}

CartClass* AppRackCartSlots::cartAt(int rack, int cart) const
{
    const QVector<RackWindow*>& racks = app_.racks();
    // The vector may hold fewer racks than the limit At checks against.
    RackWindow* window = rack < racks.size() ? racks[rack] : nullptr;
    return window && cart < window->carts().size() ? window->cart(cart) : nullptr;
}
