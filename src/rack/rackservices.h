#pragma once

#include <QColor>

class CartClass;

// What a cart asks of the rack window it stands in. The rack window implements
// it; a cart holds it as its `wind` and never reaches into the window's
// widgets. Carts are numbered 0 to 74 within their rack.
class RackServices {
public:
    virtual ~RackServices() = default;

    // The rack index 0 to 49, the rack's slot in `App.racks`.
    virtual int windowNum() const = 0;

    // Makes the rack window visible and brings it to the front.
    virtual void Show() = 0;

    // True while the rack's mute button is down.
    virtual bool isMuted() const = 0;

    // The rack's current cart, the one the fade-current-cart command acts on.
    virtual int lastCartNum() const = 0;
    virtual void setLastCartNum(int cart) = 0;

    // Every playing cart of the rack gets its normal stop (which may fade).
    virtual void AbortAllCarts() = 0;

    // Whether a start request for cart n went to the rack's queue (True) or the
    // caller is to start the cart now (False).
    virtual bool CheckToQueueCartPlayback(int n) = 0;
    // Takes cart n out of the rack's queue and renumbers the carts still queued.
    virtual void UnqueueCart(int n) = 0;
    // The carts of slots a and b of this rack have changed places, their
    // queue numbers with them: where the queue held slot a it now holds b,
    // and the other way round.
    virtual void CartCellsExchanged(int a, int b) = 0;

    // The rack's editing click modes and what a press in them does.
    virtual bool insertingBlankCart() const = 0;
    virtual bool deletingBlankCart() const = 0;
    virtual void InsertBlankCart(int n) = 0;
    virtual void deleteCart(int n) = 0;

    // Copy-colour mode: the colours are taken from one cart and given to others.
    virtual bool copyingCartColor() const = 0;
    virtual bool gotCartCopyColor() const = 0;
    // Holds these colours from now on and shows that they are held.
    virtual void setCartCopyColors(const QColor& buttonColor, const QColor& textColor, bool boldText) = 0;
    virtual QColor cartCopyColor() const = 0;
    virtual QColor cartCopyTextColor() const = 0;
    virtual bool cartCopyBoldText() const = 0;

    // Ends at once the play of a cart whose player has reached its end, as the
    // rack's supervision would at its next tick; true when it did.
    virtual bool EndFinishedCart(CartClass&) { return false; }

    // A cart of this rack was played or took a playlist: the rack's polling
    // and timers, which rest while the rack is idle, look at its carts again.
    virtual void LookAtCarts() {}

    // A cart of this rack has news for the remote clients' next time sweep.
    virtual void CartChangedForRemote() {}
};
