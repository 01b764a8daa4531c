#pragma once

#include "player/periodictask.h"

#include <QPointer>
#include <QtGlobal>

class CartClass;
class RackWindow;

// The rack loader. Its first tick has every cart's sound file opened, probed
// and its hot-start audio decoded on worker threads at once; each tick then
// gives the carts, in rack order, the players prepared so far (a cart whose
// file is still being prepared holds back the ones after it), so the window
// is usable at once and the GUI thread only wires players to carts. Once the
// last cart is handled it starts the rack's player-polling loop. It goes on
// while the rack is hidden: hidden carts still answer the remote, MIDI and
// hot keys.
class RackLoader : public PeriodicTask {
    Q_OBJECT

public:
    explicit RackLoader(QObject* parent = nullptr);
    ~RackLoader() override;

    QPointer<RackWindow> wind;
    qint64 i = 0; // the next cart to handle
    qint64 priority = 0;

    // GUI time one tick may spend wiring players, so that input stays answered.
    static constexpr int wiringBudgetMs = 8;

    void Action() override;
    // Handles cart i, waiting for its preparation if need be.
    void UpdateACart();

    // The pass has reached the last cart and the polling loop was started.
    bool finished() const { return finished_; }

private:
    void PrepareFiles();
    bool NextCartReady() const;
    void LoadCart(CartClass& c);
    void FinishPass();
    CartClass* CartAt(qint64 index) const;

    bool finished_ = false;
    bool prepared_ = false;
    bool toldNoWindow_ = false;
};
