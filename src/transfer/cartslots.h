#pragma once

class App;
class CartClass;

// Finds the cart control standing in a slot: rack index 0..49, slot 0..74 of
// that rack's carts. App hands out the one in use.
class CartSlots {
public:
    virtual ~CartSlots() = default;

    // The cart of the slot; null when the rack has no window.
    virtual CartClass* cartAt(int rack, int cart) const = 0;

    // The cart of the slot; null for numbers out of range or a rack without a window.
    CartClass* At(int rack, int cart) const;
};

// The carts of the rack windows in `App.racks`.
class AppRackCartSlots : public CartSlots {
public:
    explicit AppRackCartSlots(const App& application) : app_(application) {}
    CartClass* cartAt(int rack, int cart) const override;

private:
    const App& app_;
};
