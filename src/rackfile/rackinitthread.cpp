#include "rackfile/rackinitthread.h"

#include "app/app.h"
#include "cart/cartclass.h"
#include "platform/ui/messageboxes.h"
#include "player/mymovieclass.h"
#include "rack/rackwindow.h"

RackInitThread::RackInitThread(QObject* parent) : MyFakeThreadClass(parent) {}

void RackInitThread::Action()
{
    for (int call = 0; call < cartsPerTick; ++call)
        UpdateACart();
}

void RackInitThread::UpdateACart()
{
    // Without its rack the loader can do nothing, now or later: one message,
    // not five per tick for ever.
    if (!wind) {
        if (!toldNoWindow_)
            app().messages().Show(QStringLiteral("Window not defined"));
        toldNoWindow_ = true;
        stop();
        return;
    }
    // A pass that is over, or a rack of no carts, still ends with the rack's
    // polling loop running and the timer off.
    if (i > wind->numCarts - 1) {
        FinishPass();
        return;
    }
    if (CartClass* c = wind->cart.value(i))
        LoadCart(*c);
    i = i + 1;
    if (i > wind->numCarts - 1)
        FinishPass();
}

void RackInitThread::LoadCart(CartClass& c)
{
    if (!c.file.isEmpty()) {
        // Opens the player in place of any earlier one, clears the playlist
        // mark and loads into memory when asked.
        c.SetFileNoTitleChange(c.file);
        if (!c.m || c.m->Duration() <= 0)
            c.CheckIfPlayListFile(c.file);
        if (c.m)
            c.m->setVolume(double(c.volume));
    }
    c.update();
}

void RackInitThread::FinishPass()
{
    stop();
    if (finished_)
        return;
    finished_ = true;
    wind->StartThread();
    wind->update();
}
