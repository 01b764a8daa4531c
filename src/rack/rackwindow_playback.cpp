// The rack's supervision of its playing carts and the rack-wide playback
// commands.

#include "rack/rackwindow.h"

#include "app/app.h"
#include "cart/cartclass.h"
#include "player/soundplayer.h"
#include "rack/eventcanvas.h"
#include "rack/rackplaybackshared.h"
#include "remote/remoteprotocol.h"

#include <QTimer>
#include <algorithm>

namespace {

constexpr qint64 fullVolume = 255;

double positionSeconds(const SoundPlayer& m)
{
    return m.time() / m.TimeScale();
}

// A cart whose player reached its end is stopped and, when the settings ask
// for it, disabled. True when the end was handled.
bool HandleEndOfPlayback(CartClass& c, bool continuous)
{
    if (!c.m->IsDone() || (c.looping && !continuous))
        return false;
    c.playing = false;
    c.EndFades();
    c.m->Stop();
    app().SendMessageToAllConnections(RemoteProtocol::StopNotice());
    if (c.oneShot || app().preferences().prefsDisablePlayedCarts)
        c.disabled = true;
    return true;
}

// The out point in whole seconds and the start of the automatic fade-out,
// both counted back from the end of the file. Comparisons with a NaN are
// false, so an undefined position counts as not there yet.
void SuperviseOutPoints(CartClass& c)
{
    SoundPlayer& m = *c.m;
    if (positionSeconds(m) >= m.Duration() - double(c.endOffset))
        m.setTime(m.TimeScale() * m.Duration());
    if (c.fadeoutTime > 0 && positionSeconds(m) >= m.Duration() - double(c.fadeoutTime) && !c.fading)
        c.Fade();
}

} // namespace

void RackWindow::DoSoundMetering(SoundPlayer& m)
{
    m.DoSoundMetering(currentLeftVolume, currentRightVolume);
}

void RackWindow::SupervisionTimer_Action()
{
    // Every cart was idle at the last tick and none has played since: the
    // supervision rests until the next play.
    if (!cartsMayPlay_) {
        SupervisionTimer->stop();
        return;
    }
    bool anyPlaying = false;
    const qint64 upper = std::min<qint64>(numCarts, carts_.size());
    for (qint64 i = 0; i < upper; ++i) {
        CartClass* c = carts_[i];
        if (!c || !c->playing)
            continue;
        anyPlaying = true;
        if (c->m) {
            c->m->Poll();
            c->MarkChangedForRemote();
            const bool continuous = app().preferences().prefsPlayCartsContinuously;
            const bool ended = HandleEndOfPlayback(*c, continuous);
            if (ended && continuous)
                PlayNextCart(int(i));
            // Fading out a cart whose end was just handled would leave an idle
            // cart fading and move its last fade-out point to the file's end.
            if (!ended)
                SuperviseOutPoints(*c);
        }
        c->update();
    }
    // The strip follows the playing cart and shows its prompt once the last
    // has stopped; the idle strip never changes by itself.
    CanvasStatus->update();
    cartsMayPlay_ = anyPlaying;
}

bool RackWindow::EndFinishedCart(CartClass& c)
{
    if (!c.playing || c.paused || !c.m || !HandleEndOfPlayback(c, false))
        return false;
    c.update();
    return true;
}

// ---- Rack-wide playback commands ----

namespace {

using RackPlayback::forEachCart;
using RackPlayback::forEachPlayingCart;

// Changes every cart's state, repaints each at once, then the whole window.
template <typename Reset> void resetEveryCart(RackWindow& rack, Reset reset)
{
    forEachCart(rack, [&](CartClass& c) {
        reset(c);
        c.repaint();
    });
    rack.repaint();
}

} // namespace

void RackWindow::AbortAllCarts()
{
    forEachPlayingCart(*this, [](CartClass& c) {
        c.StopPlaying();
        c.update();
    });
}

void RackWindow::ForceAbortAllCarts()
{
    UnqueueAllCarts();
    forEachPlayingCart(*this, [](CartClass& c) {
        c.ForceStopPlaying();
        c.repaint();
    });
}

void RackWindow::PausePlayingCarts()
{
    forEachPlayingCart(*this, [](CartClass& c) { c.PausePlaying(); });
    repaint();
}

void RackWindow::FadeCurrentCart()
{
    const int n = lastCartNum_;
    if (n < 0 || n >= gridCarts || n >= numCarts)
        return;
    if (CartClass* c = carts_[n]; c && c->playing)
        c->Fade();
}

void RackWindow::PlayNextCart(int n)
{
    for (qint64 i = std::max(qint64(n) + 1, qint64(0)); i < numCarts; ++i) {
        CartClass* c = carts_[i];
        if (c && c->hasPlayer()) {
            c->Play();
            return;
        }
    }
}

void RackWindow::ResetDisabledCarts()
{
    forEachCart(*this, [](CartClass& c) {
        if (!c.disabled)
            return;
        c.disabled = false;
        c.repaint();
    });
    repaint();
}

void RackWindow::ResetPlayedCarts()
{
    resetEveryCart(*this, [](CartClass& c) { c.ForgetPlayed(); });
}

void RackWindow::ClearPlayTimes()
{
    resetEveryCart(*this, [](CartClass& c) { c.numTimesPlayed = 0; });
}

void RackWindow::ResetHighlightedCarts()
{
    resetEveryCart(*this, [](CartClass& c) { c.highlight = false; });
}

void RackWindow::MaxVolumes()
{
    forEachCart(*this, [](CartClass& c) {
        c.volume = fullVolume;
        c.FollowVolume();
    });
    repaint();
}

void RackWindow::SetPlayingCartVolume(qint64 v)
{
    forEachPlayingCart(*this, [v](CartClass& c) {
        c.volume = v;
        c.FollowVolume();
        c.repaint();
    });
}

bool RackWindow::EditResetDisabledCarts()
{
    ResetDisabledCarts();
    return true;
}

bool RackWindow::EditMaxVolumes()
{
    MaxVolumes();
    return true;
}

bool RackWindow::EditPausePlayingCarts()
{
    PausePlayingCarts();
    return true;
}

bool RackWindow::EditFadeCurrentCart()
{
    FadeCurrentCart();
    return true;
}

bool RackWindow::ActionClearPlayTimes()
{
    ClearPlayTimes();
    return true;
}

bool RackWindow::ActionResetPlayedCarts()
{
    ResetPlayedCarts();
    return true;
}

bool RackWindow::ActionResetHighlightedCarts()
{
    ResetHighlightedCarts();
    return true;
}
