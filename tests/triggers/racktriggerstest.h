/*
 * Test fixture that sets up a rack, its keyboard and playable carts, and reads back which carts
 * are playing.
 */
#pragma once

#include "cart/cartclass.h"
#include "support/rackfixture.h"
#include "triggers/functionkeys.h"
#include "triggers/rackkeyboard.h"

#include <QList>

// Rack 0 loaded and in front, its keyboard made, and carts given a sound
// file on demand.
class RackTriggersTest : public RackTest {
protected:
    void SetUp() override
    {
        RackTest::SetUp();
        rack = openLoadedRack(0);
        keys = &RackKeyboard::of(*rack);
    }

    void TearDown() override
    {
        // The shared object outlives each test, so anything left in it would carry over into the
        // next.
        FunctionKeys::shared().clear();
        RackTest::TearDown();
    }

    CartClass& loaded(int n, const QString& hotkey = QString())
    {
        // Made on the first call only; later carts in the same test reuse the file.
        if (soundFile.isEmpty())
            soundFile = sound(QStringLiteral("cart.wav"), 30.0);
        CartClass& c = *rack->cart(n);
        c.SetFile(soundFile, QStringLiteral("Cart ") + QString::number(n));
        c.hotkey = hotkey;
        return c;
    }

    QList<int> playingCarts() const { return playingCartsOf(*rack); }

    static QList<int> playingCartsOf(const RackWindow& r)
    {
        QList<int> playing;
        // Scans in cart order, so carts 2 and 0 playing give [0, 2], whichever started first.
        for (int n = 0; n < r.numCarts; ++n)
            if (r.cart(n)->playing)
                playing << n;
        return playing;
    }

    static QString code(int c) { return QString(QChar(c)); }

    RackWindow* rack = nullptr;
    RackKeyboard* keys = nullptr;
    QString soundFile;
};
