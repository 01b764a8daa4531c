#pragma once

class CartClass;

// Finds the cart control standing in a slot: rack index 0..49 of a rack that
// has a window in `App.racks`, slot 0..74 of that window's carts. Tests
// install a lookup of their own.
class CartSlots {
public:
    virtual ~CartSlots() = default;

    // The cart of the slot; null when the rack has no window.
    virtual CartClass* cartAt(int rack, int cart) const = 0;

    // The cart of the slot; null for numbers out of range or a rack without a window.
    static CartClass* At(int rack, int cart);
    // Null goes back to the rack windows of `App.racks`.
    static void install(const CartSlots* lookup);
};
