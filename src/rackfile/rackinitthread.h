#pragma once

#include "player/myfakethreadclass.h"

#include <QPointer>
#include <QtGlobal>

class CartClass;
class RackWindow;

// The rack loader: opens the sound files of a freshly read rack five carts per
// 10 ms tick, so that the window is usable at once, and starts the rack's
// player-polling loop once the last cart is handled.
class RackInitThread : public MyFakeThreadClass {
    Q_OBJECT

public:
    explicit RackInitThread(QObject* parent = nullptr);

    QPointer<RackWindow> wind;
    qint64 i = 0; // the next cart to handle
    qint64 priority = 0;

    static constexpr int cartsPerTick = 5;

    void Action() override;
    void UpdateACart();

    // The pass has reached the last cart and the polling loop was started.
    bool finished() const { return finished_; }

private:
    void LoadCart(CartClass& c);
    void FinishPass();

    bool finished_ = false;
    bool toldNoWindow_ = false;
};
