#include "rack/qtidlethread.h"

#include "cart/cartclass.h"
#include "player/mymovieclass.h"
#include "rack/rackwindow.h"

#include <QProgressBar>

namespace {

constexpr qint64 fullVolume = 255;

// The cart in cell i, none for an empty cell or one past the array; the bound
// is read again for every cell, as a pass may run while the grid changes.
CartClass* cartAt(RackWindow& rack, qint64 i)
{
    return i < rack.cart.size() ? rack.cart[i] : nullptr;
}

// A meter repaints only when its level changes: fifty idle racks must not
// repaint a hundred meters at 0 twenty times a second.
void showLevel(QProgressBar* meter, qint64 level)
{
    if (meter && meter->value() != int(level))
        meter->setValue(int(level));
}

} // namespace

QTIdleThread::QTIdleThread(QObject* parent) : MyFakeThreadClass(parent)
{
}

void QTIdleThread::Action()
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

bool QTIdleThread::PollPass(RackWindow& rack)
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
                c->m->MoviePoll();
                rack.DoSoundMetering(*c->m);
            }
            continue;
        }
        if (c->alreadyPlayed && !c->alreadyPlayed1) {
            busy = true;
            c->update();
        }
        c->alreadyPlayed1 = c->alreadyPlayed;
    }
    return busy;
}

bool QTIdleThread::FadePass(RackWindow& rack)
{
    bool busy = false;
    for (qint64 i = 0; i < rack.numCarts; ++i) {
        CartClass* c = cartAt(rack, i);
        if (!c)
            continue;
        busy = busy || c->playing || c->oldVolumeTimer > 0;
        if (c->playing) {
            c->MarkChangedForRemote();
            if (c->hasPlayer())
                c->m->MoviePoll();
            // Run together, a fade-out step and a fade-in step cancel out and
            // the cart would never fall silent: the fade-out takes over.
            if (c->fading)
                FadeOutStep(*c);
            else if (c->fadingIn)
                FadeInStep(*c);
        }
        if (c->oldVolumeTimer > 0)
            RestoreStep(*c);
    }
    return busy;
}

void QTIdleThread::FadeOutStep(CartClass& c)
{
    c.volume -= c.fadeRate;
    if (c.volume < 1)
        EndFadeOut(c);
    else if (c.hasPlayer())
        c.m->setVolume(double(c.volume));
    c.update();
}

void QTIdleThread::EndFadeOut(CartClass& c)
{
    if (c.hasPlayer()) {
        c.m->setTime(c.m->TimeScale() * c.m->Duration());
        c.m->Stop();
        c.m->isDone = true;
    }
    c.fading = false;
    c.oldVolumeTimer = restoreTicks;
    // These carts would never be seen as done: a looping player goes round
    // again and a backwards one stands at its start.
    if (c.playBackwards)
        c.ForceStopPlaying();
    if (c.looping)
        c.ForceStopPlaying();
}

void QTIdleThread::FadeInStep(CartClass& c)
{
    c.volume += c.fadeRate;
    if (c.volume > fullVolume) {
        c.volume = fullVolume;
        c.fadingIn = false;
    }
    if (c.hasPlayer())
        c.m->setVolume(double(c.volume));
    c.update();
}

void QTIdleThread::RestoreStep(CartClass& c)
{
    if (c.oldVolumeTimer != 1) {
        c.oldVolumeTimer -= 1;
        return;
    }
    c.oldVolumeTimer = 0;
    c.volume = c.oldVolume;
    if (c.hasPlayer())
        c.m->setVolume(double(c.volume));
    c.update();
}

void QTIdleThread::ShowMeters(RackWindow& rack)
{
    showLevel(rack.LeftChannelVolume, rack.currentLeftVolume);
    showLevel(rack.RightChannelVolume, rack.currentRightVolume);
}
