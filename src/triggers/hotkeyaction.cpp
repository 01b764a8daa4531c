#include "triggers/hotkeyaction.h"

#include "app/app.h"
#include "cart/cartclass.h"
#include "rack/rackwindow.h"
#include "remote/remoteprotocol.h"

HotKeyAction::Outcome HotKeyAction::Apply(RackWindow& rack, int n, Queue queue)
{
    // A cart whose sound has ended is no longer playing, whatever the
    // supervision's next tick would say: the key plays it, as a click does.
    if (rack.cart(n)->playing)
        rack.EndFinishedCart(*rack.cart(n));
    return rack.cart(n)->playing ? ApplyToPlayingCart(rack, n) : ApplyToIdleCart(rack, n, queue);
}

HotKeyAction::Outcome HotKeyAction::ApplyToPlayingCart(RackWindow& rack, int n)
{
    CartClass& c = *rack.cart(n);
    if (app().preferences().prefsClickPausesPlayback || c.clickPausesPlayback) {
        c.PausePlaying();
        return Outcome::EndsScan;
    }
    if (app().preferences().prefsClickRepeats || c.clickRestartsPlayback) {
        c.PlayFrom(double(c.startOffset) + c.startOffsetFraction, false);
        SendPlayingNotice(rack, n);
        return Outcome::EndsScan;
    }
    c.StopPlaying();
    return Outcome::GoesOn;
}

HotKeyAction::Outcome HotKeyAction::ApplyToIdleCart(RackWindow& rack, int n, Queue queue)
{
    CartClass& c = *rack.cart(n);
    if (c.nextRepeatPlayTime > 0) {
        c.nextRepeatPlayTime = 0;
        c.update();
        return Outcome::EndsScan;
    }
    if (queue == Queue::Consulted && rack.CheckToQueueCartPlayback(n))
        return Outcome::GoesOn;
    if (c.fadeInCart || app().preferences().prefsFadeInCart)
        c.PlayFadeIn();
    else
        c.Play();
    // A disabled cart or one without a file did not start: announcing it
    // would tell the clients something is on air when nothing is.
    if (c.playing)
        SendPlayingNotice(rack, n);
    rack.setLastCartNum(n);
    return Outcome::GoesOn;
}

void HotKeyAction::SendPlayingNotice(RackWindow& rack, int n)
{
    app().SendMessageToAllConnections(RemoteProtocol::PlayingNotice(rack.cart(n)->title, rack.cart(n)->titleBytes));
}
