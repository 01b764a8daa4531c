#pragma once

#include "cart/cartclass.h"
#include "common/monotonicclock.h"
#include "player/soundplayer.h"
#include "rack/rackplayerpoll.h"
#include "rack/rackwindow.h"
#include "support/fakesystemvolume.h"
#include "support/rackfixture.h"
#include "triggers/triggerservices.h"

#include <QTimer>

// A monotonic clock the test moves by hand.
class HandMonotonicClock : public MonotonicClock {
public:
    double nowSeconds() const override { return now; }
    double now = 5000.0;
};

// Racks whose timers are switched off, so that the test runs each tick by
// calling its action, with the output volume and the monotonic clock faked.
class RackPlaybackTest : public RackTest {
protected:
    void SetUp() override
    {
        output.level = 0.8;
        previousVolume_ = &TriggerServices::systemVolume();
        TriggerServices::setSystemVolume(&output);
        RackTest::SetUp();
        application->setMonotonicClock(&monotonic);
    }

    void TearDown() override
    {
        RackTest::TearDown();
        TriggerServices::setSystemVolume(previousVolume_);
    }

    RackWindow& quietRack(int index = 0)
    {
        RackWindow* rack = openLoadedRack(index);
        // A play restarts the supervision; here only the test's own ticks run it.
        QObject::disconnect(rack->SupervisionTimer, &QTimer::timeout, nullptr, nullptr);
        rack->SupervisionTimer->stop();
        rack->ClockTimer->stop();
        rack->QueueTimer->stop();
        // A play wakes the polling loop; here only the test's own polls run it.
        if (rack->playerPoll) {
            rack->playerPoll->Kill();
            QObject::disconnect(rack->playerPoll, &QTimer::timeout, nullptr, nullptr);
        }
        return *rack;
    }

    // Cart n of the rack given a sound file of its own.
    CartClass& loaded(RackWindow& rack, int n, const QString& title, double seconds = 5.0, int channels = 1,
                      double peakDb = -20.0)
    {
        CartClass& c = *rack.cart(n);
        c.SetFile(sound(title + QStringLiteral(".wav"), seconds, channels, peakDb), title);
        return c;
    }

    static void poll(RackWindow& rack) { rack.playerPoll->Action(); }

    // The player reached its end, as its end notification reports it.
    static void reachEnd(CartClass& c) { c.m->isDone = true; }

    FakeSystemVolume output;
    SystemVolume* previousVolume_ = nullptr;
    HandMonotonicClock monotonic;
};
