/*
 * Twice a second works out afresh whether anything is playing and sets the serial output to match,
 * asking the carts, the timed start windows and the optional check in turn.
 */
#include "remote/tallypoll.h"

#include "app/app.h"
#include "cart/cartclass.h"
#include "rack/rackwindow.h"
#include "timed/timedstartwindow.h"

namespace {

bool anyRackCartPlaying()
{
    App& a = app();
    for (int r = 0; r < a.numRacks() && r < a.racks().size(); ++r) {
        const RackWindow* rack = a.racks()[r];
        if (!rack || !rack->CartsMayPlay())
            continue;
        for (qint64 c = 0; c < rack->numCarts && c < rack->carts().size(); ++c) {
            const CartClass* cart = rack->cart(c);
            if (cart && TallyPoll::CountsAsPlaying(cart->playing, cart->paused))
                return true;
        }
    }
    return false;
}

} // namespace

TallyPoll::TallyPoll(QObject* parent) : QTimer(parent)
{
    setInterval(500);
    setSingleShot(false);
    connect(this, &QTimer::timeout, this, &TallyPoll::Event_Action);
}

void TallyPoll::Event_Action()
{
    // An empty check must be skipped, because calling an empty std::function throws.
    app().SetSerialOutput(anyRackCartPlaying() || TimedStartWindow::AnyPlaying()
                          || (anythingPlaying_ && anythingPlaying_()));
}

bool TallyPoll::CountsAsPlaying(bool playing, bool paused)
{
    // For a paused cart with the preference on, true && !(true && true) is false; with it off, the
    // cart still counts.
    return playing && !(paused && app().preferences().prefsDropDtrOnPause);
}
