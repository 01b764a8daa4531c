// The rack's cart queue and its 200 ms timer: queued carts start one at a
// time once nothing in the rack plays, repeating carts are started again on
// their cadence, and the master volume slider follows the output volume.

#include "rack/rackwindow.h"

#include "app/app.h"
#include "cart/cartclass.h"
#include "common/monotonicclock.h"
#include "platform/volume/systemvolume.h"
#include "rack/playbackplaylists.h"
#include "rack/rackplaybackshared.h"
#include "triggers/triggerservices.h"

#include <QSlider>
#include <QTimer>
#include <algorithm>

namespace {

bool playlistPlays(const CartClass& c)
{
    return c.isPlayList && PlaybackPlaylists::isPlaying(c.thePlaylistWindow);
}

bool keepsRackBusy(const CartClass& c)
{
    return c.playing || playlistPlays(c);
}

void showQueuePlace(CartClass& c, qint64 place)
{
    c.queueNumber = place;
    c.SetDrawingInformation();
    c.repaint();
}

bool repeatIsDue(const CartClass& c, double now)
{
    return c.repeatPeriod > 0 && c.nextRepeatPlayTime > 0 && now > c.nextRepeatPlayTime;
}

// Renumbers the queue from place `from` on, after entries before it left.
void renumberQueue(RackWindow& rack, qsizetype from)
{
    for (qsizetype p = from; p < rack.cartQueue.size(); ++p)
        if (CartClass* c = rack.carts().value(rack.cartQueue[p]))
            showQueuePlace(*c, p + 1);
}

} // namespace

bool RackWindow::CheckToQueueCartPlayback(int n)
{
    if (n < 0 || n >= numCarts || !carts_[n])
        return false;
    CartClass& requested = *carts_[n];
    if (!app().preferences().prefsQueueCartPlayback && !requested.queueCartPlayback)
        return false;
    if (requested.queueNumber > 0) {
        UnqueueCart(n);
        return true;
    }
    bool busy = false;
    RackPlayback::forEachCart(*this, [&busy](const CartClass& c) { busy = busy || keepsRackBusy(c); });
    if (!busy)
        return false;
    QueueCart(n);
    return true;
}

void RackWindow::QueueCart(int n)
{
    cartQueue.append(n);
    if (CartClass* c = carts_.value(n))
        showQueuePlace(*c, cartQueue.size());
}

void RackWindow::UnqueueCart(int n)
{
    const qsizetype place = cartQueue.indexOf(n);
    cartQueue.removeAll(n);
    // Also when the queue did not hold it: a cart left showing a place with no
    // entry behind it would swallow every later start request.
    if (CartClass* c = carts_.value(n))
        showQueuePlace(*c, 0);
    if (place >= 0)
        renumberQueue(*this, place);
}

void RackWindow::UnqueueAllCarts()
{
    for (int n : cartQueue)
        if (CartClass* c = carts_.value(n))
            showQueuePlace(*c, 0);
    cartQueue.clear();
}

void RackWindow::PlayNextQueuedCart()
{
    if (cartQueue.isEmpty())
        return;
    // The head leaves before it starts, so whatever the start sets off finds
    // the queue already moved on.
    const int n = cartQueue.takeFirst();
    renumberQueue(*this, 0);
    CartClass* head = carts_.value(n);
    if (!head)
        return;
    showQueuePlace(*head, 0);
    if (head->fadeInCart || app().preferences().prefsFadeInCart)
        head->PlayFadeIn();
    else
        head->Play();
}

void RackWindow::CartCellsExchanged(int a, int b)
{
    for (int& entry : cartQueue) {
        if (entry == a)
            entry = b;
        else if (entry == b)
            entry = a;
    }
    const auto follow = [a, b](qint64 cell) { return cell == a ? b : cell == b ? a : cell; };
    lastCartNum_ = int(follow(lastCartNum_));
    queuedCart = follow(queuedCart);
}

void RackWindow::QueueTimer_Action()
{
    LookAtQueuedAndTimedCarts();
    SyncVolumeSlider();
    // An idle rack ticks once a second: a repeat is only scheduled by a play,
    // which brings the 200 ms back, and a new playlist cart links up within
    // that second; the slider follows the output volume's change notices.
    const bool idle = !cartsMayPlay_ && cartQueue.isEmpty() && !timedCarts_;
    SetQueuePeriod(idle ? idleQueuePeriodMs : queuePeriodMs);
}

void RackWindow::SetQueuePeriod(int periodMs)
{
    // Setting the period of a running timer restarts it.
    if (QueueTimer->interval() != periodMs)
        QueueTimer->setInterval(periodMs);
}

void RackWindow::LookAtQueuedAndTimedCarts()
{
    timedCarts_ = false;
    const double now = app().monotonicClock().nowSeconds();
    bool busy = false;
    const qint64 upper = std::min<qint64>(numCarts, carts_.size());
    for (qint64 i = 0; i < upper; ++i) {
        CartClass* c = carts_[i];
        if (!c)
            continue;
        busy = busy || c->playing;
        if (c->isPlayList) {
            timedCarts_ = true;
            c->LinkPlaylistWindow();
            c->update();
            busy = busy || playlistPlays(*c);
        }
        if (repeatIsDue(*c, now))
            c->Play();
        timedCarts_ = timedCarts_ || (c->repeatPeriod > 0 && c->nextRepeatPlayTime > 0);
    }
    if (!busy && !cartQueue.isEmpty())
        PlayNextQueuedCart();
}

void RackWindow::SyncVolumeSlider()
{
    if (draggingVolume)
        return;
    const SystemVolume& output = TriggerServices::systemVolume();
    if (double(VolumeSlider->value()) != 100.0 * output.volume())
        VolumeSlider->setValue(RackPlayback::sliderPercent(output.volume()));
}
