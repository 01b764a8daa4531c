// App's cart transfer between rack slots.

#include "app/app.h"

#include "cart/cartclass.h"
#include "common/cartdragdata.h"
#include "transfer/cartslots.h"
#include "transfer/carttransfer.h"

namespace {

// SetDrawingInformation runs even when refresh is false; refresh only decides whether update() is
// called here as well.
void afterTransfer(CartClass& cart, bool refresh)
{
    cart.SetDrawingInformation();
    if (refresh)
        cart.update();
}

} // namespace

void App::RackCartSwap(int fromRack, int fromCart, int toRack, int toCart, bool refresh)
{
    CartClass* a = cartSlots().At(fromRack, fromCart);
    CartClass* b = cartSlots().At(toRack, toCart);
    // A missing slot at either end cancels the swap before anything has changed.
    if (!a || !b)
        return;
    CartTransfer::Exchange(*a, *b);
    afterTransfer(*b, refresh);
    afterTransfer(*a, refresh);
    // Both slots changed, so both are reported, after the exchange has put the new contents in
    // place.
    UpdateCartInfoToRemote(toRack, toCart);
    UpdateCartInfoToRemote(fromRack, fromCart);
}

void App::RackCartCopy(int fromRack, int fromCart, int toRack, int toCart, bool refresh)
{
    const CartClass* source = cartSlots().At(fromRack, fromCart);
    CartClass* destination = cartSlots().At(toRack, toCart);
    if (!source || !destination)
        return;
    // Only the destination changes, so the source is neither redrawn nor reported.
    CartTransfer::Copy(*destination, *source);
    afterTransfer(*destination, refresh);
    UpdateCartInfoToRemote(toRack, toCart);
}

void App::HandleRackCartSwap(const CartDragRef& drag, int rack, int cart)
{
    // The drag holds the source slot; rack and cart name the drop target.
    RackCartSwap(drag.rack, drag.cart, rack, cart, true);
}

void App::HandleRackCartCopy(const CartDragRef& drag, int rack, int cart)
{
    RackCartCopy(drag.rack, drag.cart, rack, cart, true);
}
