/*
 * Polls the racks, the timed playlists and an optional supplied check every half second, and sets
 * the serial output to whether one of them is playing.
 */
#include "remote/apptimerclass.h"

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
            if (cart && AppTimerClass::CountsAsPlaying(cart->playing, cart->paused))
                return true;
        }
    }
    return false;
}

} // namespace

AppTimerClass::AppTimerClass(QObject* parent) : QTimer(parent)
{
    setInterval(500);
    setSingleShot(false);
    connect(this, &QTimer::timeout, this, &AppTimerClass::Event_Action);
}

void AppTimerClass::Event_Action()
{
    // The sources are asked in turn until one is playing. The supplied check is tested first
    // because calling an empty std::function throws.
    app().SetSerialOutput(anyRackCartPlaying() || TimedStartWindow::AnyPlaying()
                         || (anythingPlaying_ && anythingPlaying_()));
}

// A paused cart still has `playing` set; it counts as silent only while the preference is on.
bool AppTimerClass::CountsAsPlaying(bool playing, bool paused)
{
    return playing && !(paused && app().preferences().prefsDropDtrOnPause);
}
