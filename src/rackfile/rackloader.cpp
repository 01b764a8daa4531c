#include "rackfile/rackloader.h"

#include "app/app.h"
#include "cart/cartclass.h"
#include "platform/audio/audioengine.h"
#include "platform/ui/messageboxes.h"
#include "player/soundplayer.h"
#include "rack/rackwindow.h"

#include <QElapsedTimer>

RackLoader::RackLoader(QObject* parent) : PeriodicTask(parent) {}

RackLoader::~RackLoader()
{
    AudioEngine::instance().dropPrepared(this);
}

void RackLoader::Action()
{
    if (!wind) {
        UpdateACart();
        return;
    }
    if (!prepared_)
        PrepareFiles();
    QElapsedTimer spent;
    spent.start();
    // A cart still being prepared waits for a later tick: the GUI thread never
    // waits on a worker, whose file may be slow to open.
    while (wind && NextCartReady() && spent.elapsed() < wiringBudgetMs) {
        UpdateACart();
        if (finished_)
            break;
    }
}

void RackLoader::PrepareFiles()
{
    prepared_ = true;
    AudioEngine& engine = AudioEngine::instance();
    for (qint64 k = i; k < wind->numCarts; ++k) {
        const CartClass* c = CartAt(k);
        // A cart that reloads on play opens a fresh copy, never the file itself.
        if (c && !c->file.isEmpty() && !c->reloadsOnPlay())
            engine.prepare(c->file, this);
    }
}

bool RackLoader::NextCartReady() const
{
    if (!wind || i > wind->numCarts - 1)
        return true;
    const CartClass* c = CartAt(i);
    return !c || c->file.isEmpty() || !AudioEngine::instance().isPreparing(c->file, this);
}

CartClass* RackLoader::CartAt(qint64 index) const
{
    return index < wind->carts().size() ? wind->cart(index) : nullptr;
}

void RackLoader::UpdateACart()
{
    // Without its rack the loader can do nothing, now or later: one message,
    // not one per tick for ever.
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
    if (CartClass* c = CartAt(i))
        LoadCart(*c);
    i = i + 1;
    if (i > wind->numCarts - 1)
        FinishPass();
}

void RackLoader::LoadCart(CartClass& c)
{
    if (!c.file.isEmpty()) {
        AudioEngine::instance().claimPrepared(c.file, this);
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

void RackLoader::FinishPass()
{
    stop();
    AudioEngine::instance().dropPrepared(this);
    if (finished_)
        return;
    finished_ = true;
    wind->StartPlayerPoll();
    wind->RevealGrid();
    // Each cart asked for its redraw as it was handled, and nothing else has
    // changed: a loaded rack is not painted twice over.
    wind->UpdateAroundControls();
}
