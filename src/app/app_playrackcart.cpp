// App's remote-control play toggle.

#include "app/app.h"

#include "cart/cartclass.h"
#include "rack/rackservices.h"
#include "remote/appremoterackaccess.h"

void App::PlayRackCart(int rackIndex, int cartIndex)
{
    CartClass* cart = AppRemoteRackAccess::CartAt(rackIndex, cartIndex);
    if (!cart)
        return;
    // Straight to the cart: no click rule applies, not the disabled clicks,
    // the queue, the fade-in start nor a second click's pause or restart. A
    // cart whose sound has ended plays again.
    if (cart->playing && cart->wind)
        cart->wind->EndFinishedCart(*cart);
    if (cart->playing)
        cart->StopPlaying();
    else
        cart->Play();
}
