#pragma once

class CartClass;

// Moves a cart's content between the fixed cart controls of two slots: what
// moves and what stays with the slot is the cart's property table. Neither
// operation redraws or tells the remote clients; the callers do.
class CartTransfer {
public:
    // The two carts change places. The rack's play queue follows them: within
    // one rack it holds the slots swapped, and carts leaving their rack leave
    // its queue.
    static void Exchange(CartClass& a, CartClass& b);

    // The destination becomes a copy of the source's settings with a player
    // of its own on its own file (a managed duplicate while managed copies
    // are on), idle and out of its rack's queue. The source is not changed.
    static void Copy(CartClass& destination, const CartClass& source);

private:
    static void LeaveQueueForOtherRack(CartClass& cart);
    static void MakeIdleCopy(CartClass& destination);
};
