/*
 * Answers the remote connections from the application's live racks and passes their commands on.
 * Rack and cart numbers are checked in RackAt and CartIn before a cart is read, and snapshots copy
 * the cart's state after refreshing its times. Changes are collected by polling: TakeChangedCarts
 * reads and clears the marks that racks and carts carry.
 */
#include "remote/appremoterackaccess.h"

#include "app/app.h"
#include "cart/cartclass.h"
#include "rack/rackwindow.h"

void AppRemoteRackAccess::install()
{
    // Static, so the registered pointer stays valid after this function returns.
    static AppRemoteRackAccess access;
    setRemoteRackAccess(&access);
}

RackWindow* AppRemoteRackAccess::RackAt(int rackNum)
{
    const QVector<RackWindow*>& racks = app().racks();
    return rackNum >= 0 && rackNum < racks.size() ? racks[rackNum] : nullptr;
}

CartClass* AppRemoteRackAccess::CartIn(const RackWindow& rack, int cartNum)
{
    // Both limits are needed: the list may be shorter than the grid, and carts beyond the grid are
    // not offered to remote clients. A slot within range can still be empty and give null.
    const bool inRange = cartNum >= 0 && cartNum < RackWindow::gridCarts && cartNum < rack.carts().size();
    return inRange ? rack.cart(cartNum) : nullptr;
}

CartClass* AppRemoteRackAccess::CartAt(int rackNum, int cartNum)
{
    const RackWindow* rack = RackAt(rackNum);
    return rack ? CartIn(*rack, cartNum) : nullptr;
}

RemoteCartSnapshot AppRemoteRackAccess::SnapshotOf(int rackNum, int cartNum, CartClass& cart)
{
    // A hidden rack never paints, so its carts' times are brought up to
    // date here, from the player.
    cart.UpdateTimesFromPlayer();
    // The values are matched to the snapshot's fields by position, so this order must follow the
    // struct's declaration.
    return {rackNum,       cartNum,      cart.title,     cart.hasPlayer(), cart.buttonColor,
            cart.duration, cart.elapsed, cart.remaining, cart.playing,     cart.titleBytes};
}

std::optional<RemoteRackSnapshot> AppRemoteRackAccess::FrontRack()
{
    RackWindow* rack = app().GetCurrentRack();
    if (!rack)
        return std::nullopt;
    RemoteRackSnapshot snapshot{rack->windowNum(), rack->windowTitle(), {}, rack->StoredNameBytes()};
    // Empty slots are left out, so a place in `carts` is not a slot number. With carts in slots 0
    // and 4, the second entry is slot 4 and says so in its own cart number.
    for (int c = 0; c < RackWindow::gridCarts; ++c)
        if (CartClass* cart = CartIn(*rack, c))
            snapshot.carts << SnapshotOf(snapshot.rackNum, c, *cart);
    return snapshot;
}

std::optional<RemoteCartSnapshot> AppRemoteRackAccess::Cart(int rackNum, int cartNum)
{
    CartClass* cart = CartAt(rackNum, cartNum);
    return cart ? std::optional(SnapshotOf(rackNum, cartNum, *cart)) : std::nullopt;
}

// Taking the changes uses them up: a second call returns only carts marked since the first.
QVector<RemoteCartKey> AppRemoteRackAccess::TakeChangedCarts()
{
    QVector<RemoteCartKey> changed;
    for (int r = 0; r < app().racks().size(); ++r) {
        // Four sweeps a second must not walk fifty racks of idle carts.
        RackWindow* rack = RackAt(r);
        // The rack's own mark is taken first and decides whether its carts are looked at; a cart
        // marked without its rack being marked waits until the rack is.
        if (!rack || !rack->TakeRemoteChanges())
            continue;
        for (int c = 0; c < RackWindow::gridCarts; ++c) {
            CartClass* cart = CartAt(r, c);
            if (!cart || !cart->clientSocketDirty)
                continue;
            cart->clientSocketDirty = false;
            changed << RemoteCartKey{r, c};
        }
    }
    return changed;
}

void AppRemoteRackAccess::SelectPreviousRack()
{
    app().SelectPreviousRack();
}

void AppRemoteRackAccess::SelectNextRack()
{
    app().SelectNextRack();
}

// The result tells only whether there was a front rack, not whether the command changed anything.
// ClientSocket drops the rest of the received chunk on false.
bool AppRemoteRackAccess::OnFrontRack(void (RackWindow::*command)())
{
    RackWindow* rack = app().GetCurrentRack();
    if (!rack)
        return false;
    (rack->*command)();
    return true;
}

bool AppRemoteRackAccess::FadeCurrentCart()
{
    return OnFrontRack(&RackWindow::FadeCurrentCart);
}

bool AppRemoteRackAccess::PausePlayingCarts()
{
    return OnFrontRack(&RackWindow::PausePlayingCarts);
}

bool AppRemoteRackAccess::MuteCarts()
{
    return OnFrontRack(&RackWindow::MuteCarts);
}

// Goes to the application directly, so unlike the three commands above it needs no front rack.
void AppRemoteRackAccess::StopAllRacksPlayback()
{
    app().StopAllRacksPlayback();
}

void AppRemoteRackAccess::PlayRackCart(int rackNum, int cartNum)
{
    app().PlayRackCart(rackNum, cartNum);
}

void AppRemoteRackAccess::SendAKeyToAllRacks(const QString& key)
{
    app().SendAKeyToAllRacks(key);
}
