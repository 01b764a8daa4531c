#include "transfer/carttransfer.h"

#include "app/app.h"
#include "cart/cartclass.h"
#include "cart/cartproperties.h"
#include "rack/rackservices.h"

void CartTransfer::Exchange(CartClass& a, CartClass& b)
{
    if (&a == &b)
        return;
    // The queue holds slot numbers; left alone it would start the cart that
    // now stands in a queued slot instead of the one that was queued.
    if (a.wind && a.wind == b.wind) {
        a.wind->CartCellsExchanged(int(a.cartNum), int(b.cartNum));
    } else {
        LeaveQueueForOtherRack(a);
        LeaveQueueForOtherRack(b);
    }
    CartProperties::ExchangeMoving(a, b);
}

void CartTransfer::LeaveQueueForOtherRack(CartClass& cart)
{
    if (cart.queueNumber > 0 && cart.wind)
        cart.wind->UnqueueCart(int(cart.cartNum));
}

void CartTransfer::Copy(CartClass& destination, const CartClass& source)
{
    if (&destination == &source)
        return;
    if (destination.playing)
        destination.ForceStopPlaying();
    LeaveQueueForOtherRack(destination);
    const bool selected = destination.queued;
    for (const CartProperty& property : CartProperties::all())
        if (property.in(MovesWithCart) && property.copy)
            property.copy(destination, source);
    destination.file = app().PossiblyDuplicateSandboxFile(source.file);
    MakeIdleCopy(destination);
    destination.queued = selected;
}

void CartTransfer::MakeIdleCopy(CartClass& destination)
{
    destination.playing = false;
    destination.paused = false;
    destination.EndFades();
    destination.volumeSliding = false;
    destination.nextRepeatPlayTime = 0.0;
    destination.elapsed = 0;
    destination.queueNumber = 0;
    // One player shared by two carts would let either cart stop, pause or
    // fade the other, and the copy would play the source's file.
    destination.TakeOwnPlayer();
}
