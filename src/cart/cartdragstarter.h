#pragma once

class CartClass;
class QMimeData;

// Starts the drag of a cart. App hands out the one in use.
class CartDragStarter {
public:
    virtual ~CartDragStarter() = default;

    // The drag takes `data` over.
    virtual void start(CartClass* cart, QMimeData* data) = 0;
};

// Qt's drag, which runs a nested event loop until the drop.
class QtCartDragStarter : public CartDragStarter {
public:
    void start(CartClass* cart, QMimeData* data) override;
};
