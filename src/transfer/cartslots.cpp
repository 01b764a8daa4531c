#include "transfer/cartslots.h"

#include "app/app.h"
#include "common/cartdragdata.h"
#include "rack/rackwindow.h"

namespace {

// The carts of the rack windows in `App.racks`.
class AppRackCartSlots : public CartSlots {
public:
    CartClass* cartAt(int rack, int cart) const override
    {
        const QVector<RackWindow*>& racks = app().racks;
        RackWindow* window = rack < racks.size() ? racks[rack] : nullptr;
        return window && cart < window->cart.size() ? window->cart[cart] : nullptr;
    }
};

const AppRackCartSlots appRacks;
const CartSlots* installed = nullptr;

} // namespace

CartClass* CartSlots::At(int rack, int cart)
{
    const bool inRange = rack >= 0 && rack < CartDragData::rackCount && cart >= 0 && cart < CartDragData::cartsPerRack;
    if (!inRange)
        return nullptr;
    return (installed ? installed : &appRacks)->cartAt(rack, cart);
}

void CartSlots::install(const CartSlots* lookup)
{
    installed = lookup;
}
