#pragma once

#include <QVariant>
#include <vector>

class CartClass;

// The partitions of a cart's properties, kept as one table so that clearing a
// cart, moving it to another slot and the cart record cannot drift apart.
enum CartPartition : unsigned {
    ResetByClearCart = 1u << 0, // `ClearCart` sets it back; else kept
    MovesWithCart = 1u << 1, // swap and copy carry it to the other slot; else it stays with the slot
    StoredInRecord = 1u << 2, // the cart record of the rack file keeps it
};

struct CartProperty {
    const char* name;
    unsigned partitions;
    // The value, for comparing carts (pointers as their addresses).
    QVariant (*value)(const CartClass&);
    // Puts the value after `ClearCart`; null for a kept property.
    void (*reset)(CartClass&);
    // Exchanges the value between two carts.
    void (*exchange)(CartClass&, CartClass&);
    // Gives the destination the source's value; null for the player, which a
    // copy never shares.
    void (*copy)(CartClass& destination, const CartClass& source);

    bool in(CartPartition partition) const { return (partitions & partition) != 0; }
};

class CartProperties {
public:
    // Every property of a cart, in the order the class declares them.
    static const std::vector<CartProperty>& all();

    static void ResetForClearCart(CartClass& cart);
    static void ExchangeMoving(CartClass& a, CartClass& b);
};
