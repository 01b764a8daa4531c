#include "rack/rackplayerpoll.h"

#include "cart/cartclass.h"
#include "player/soundplayer.h"
#include "rack/rackwindow.h"

#include <QProgressBar>

namespace {

// The cart in cell i, none for an empty cell or one past the array; the bound
// is read again for every cell, as a pass may run while the grid changes.
CartClass* cartAt(RackWindow& rack, qint64 i)
{
    return i < rack.carts().size() ? rack.cart(i) : nullptr;
}

// A meter repaints only when its level changes: fifty idle racks must not
// repaint a hundred meters at 0 twenty times a second.
void showLevel(QProgressBar* meter, qint64 level)
{
    if (meter && meter->value() != int(level))
        meter->setValue(int(level));
}

} // namespace

RackPlayerPoll::RackPlayerPoll(QObject* parent) : PeriodicTask(parent) {}

void RackPlayerPoll::Action()
{
    // Setting the period of a running timer restarts it.
    if (interval() != pollPeriodMs)
        setInterval(pollPeriodMs);
    RackWindow* rack = wind.data();
    if (!rack)
        return;
    rack->currentLeftVolume = 0;
    rack->currentRightVolume = 0;
    const bool polled = PollPass(*rack);
    const bool stepped = FadePass(*rack);
    ShowMeters(*rack);
    // Fifty idle racks must not wake twenty times a second each: the loop
    // sleeps until one of its carts is played again.
    if (!polled && !stepped)
        Suspend();
}

bool RackPlayerPoll::PollPass(RackWindow& rack)
{
    bool busy = false;
    for (qint64 i = 0; i < rack.numCarts; ++i) {
        CartClass* c = cartAt(rack, i);
        if (!c)
            continue;
        if (c->playing) {
            busy = true;
            c->MarkChangedForRemote();
            if (c->hasPlayer()) {
                c->m->Poll();
                rack.DoSoundMetering(*c->m);
            }
            continue;
        }
        if (c->alreadyPlayed && !c->playedMarkShown) {
            busy = true;
            c->update();
        }
        c->playedMarkShown = c->alreadyPlayed;
    }
    return busy;
}

bool RackPlayerPoll::FadePass(RackWindow& rack)
{
    bool busy = false;
    for (qint64 i = 0; i < rack.numCarts; ++i) {
        CartClass* c = cartAt(rack, i);
        if (!c || !c->playing)
            continue;
        busy = true;
        c->MarkChangedForRemote();
        if (c->hasPlayer())
            c->m->Poll();
        c->FadeTick();
    }
    return busy;
}

void RackPlayerPoll::ShowMeters(RackWindow& rack)
{
    showLevel(rack.LeftChannelVolume, rack.currentLeftVolume);
    showLevel(rack.RightChannelVolume, rack.currentRightVolume);
}
