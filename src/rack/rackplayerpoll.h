#pragma once

#include "player/periodictask.h"

#include <QPointer>

class CartClass;
class RackWindow;

// The rack's player-polling loop, every 50 ms while any of its carts plays
// (asleep otherwise, woken by the next play): polls the playing carts'
// players (which enforces their out points), marks them for the remote
// clients, feeds the level meters, draws played marks once a cart has
// stopped and steps the plays' fades. Ends of playback
// are left to the rack's one-second supervision.
class RackPlayerPoll : public PeriodicTask {
    Q_OBJECT

public:
    explicit RackPlayerPoll(QObject* parent = nullptr);

    void Action() override;

    // The rack whose carts the loop drives; cleared when the window closes for good.
    QPointer<RackWindow> wind;

    static constexpr int pollPeriodMs = 50;

private:
    // Each true while the rack still has something to poll, draw or step.
    bool PollPass(RackWindow& rack);
    bool FadePass(RackWindow& rack);
    static void ShowMeters(RackWindow& rack);
};
