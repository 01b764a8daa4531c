#pragma once

#include "cart/cartclass.h"
#include "cart/cartdragstarter.h"
#include "cart/cartpainter.h"
#include "common/monotonicclock.h"
#include "platform/audio/audioplayer.h"
#include "player/playertestsupport.h"
#include "player/soundplayer.h"
#include "support/fakerackservices.h"
#include "transfer/cartslots.h"

#include <QImage>
#include <QMap>
#include <QMimeData>
#include <QPainter>
#include <QPair>
#include <QWidget>
#include <initializer_list>
#include <memory>

// A monotonic clock the test moves by hand.
class FakeMonotonicClock : public MonotonicClock {
public:
    double nowSeconds() const override { return now; }
    double now = 5000.0;
};

// One tick of the rack's 50 ms playback loop, as far as fades go: each
// playing cart's fade takes its step.
inline void rackPlaybackTick(std::initializer_list<CartClass*> carts)
{
    for (CartClass* cart : carts)
        if (cart->playing)
            cart->FadeTick();
}

// An App on the offline audio engine, a fake rack with one cart set up in
// slot 7, a monotonic clock the test moves and sound files made on demand.
class CartTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        application->setMonotonicClock(&monotonic);
        rack.rackIndex = 3;
        cart = makeCart(7);
    }

    void TearDown() override
    {
        cart.reset();
        PlayerTest::TearDown();
    }

    std::unique_ptr<CartClass> makeCart(int slot)
    {
        auto made = std::make_unique<CartClass>(&canvas);
        made->SetUpNewSlot(&rack, slot);
        return made;
    }

    // The cart with a sound file of that length.
    void load(double seconds = 60.0, CartClass* target = nullptr)
    {
        CartClass* c = target ? target : cart.get();
        c->SetFile(sound(QStringLiteral("take%1.wav").arg(++files_), seconds), QStringLiteral("Take"));
    }

    bool sounding(const CartClass& c) const { return c.m && c.m->player && c.m->player->isPlaying(); }

    // Ticks of the playback loop until `done` holds, at most `limit`; the count.
    template <typename Done> int ticksUntil(Done done, int limit = 1000)
    {
        for (int tick = 1; tick <= limit; ++tick) {
            rackPlaybackTick({cart.get()});
            if (done())
                return tick;
        }
        return -1;
    }

    FakeMonotonicClock monotonic;
    FakeRackServices rack;
    QWidget canvas;
    std::unique_ptr<CartClass> cart;

private:
    int files_ = 0;
};

// Slots the test fills with its own carts, once given to the App.
class FakeCartSlots : public CartSlots {
public:
    CartClass* cartAt(int rack, int cart) const override { return carts.value(QPair<int, int>(rack, cart)); }
    void put(int rack, int cart, CartClass* c) { carts[QPair<int, int>(rack, cart)] = c; }
    QMap<QPair<int, int>, CartClass*> carts;
};

// Records each drag, once given to the App, instead of running Qt's.
class RecordingDragStarter : public CartDragStarter {
public:
    void start(CartClass*, QMimeData* data) override
    {
        ++started;
        payload = data->data(CartDragData::mimeType);
        delete data;
    }
    int started = 0;
    QByteArray payload;
};

// Renders the cart's face as the paint would, at the given second of the clock.
inline QImage renderFace(const CartClass& c, int clockSecond = 0)
{
    QImage image(c.width(), c.height(), QImage::Format_RGB32);
    image.fill(QColor(1, 2, 3));
    QPainter g(&image);
    CartPainter(g, c, clockSecond).Paint();
    g.end();
    return image;
}

// How many pixels of the area have exactly that colour.
inline int pixelsOf(const QImage& image, const QRect& area, const QColor& colour)
{
    int count = 0;
    const QRect within = area.intersected(image.rect());
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            count += image.pixelColor(x, y) == colour ? 1 : 0;
    return count;
}
