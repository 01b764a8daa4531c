#pragma once

#include "remote/remoterackaccess.h"

#include <QMap>
#include <QStringList>
#include <functional>
#include <utility>

// Racks for the remote control to see and drive. Commands are logged as
// "previous", "next", "fade", "pause", "mute" (each with " (no front)" when
// no rack is in front), "stopAll", "play R C" and "key HH" (the byte in hex).
// Installs itself as the application's rack access while it lives.
class FakeRemoteRackAccess : public RemoteRackAccess {
public:
    FakeRemoteRackAccess() { setRemoteRackAccess(this); }
    ~FakeRemoteRackAccess() override { setRemoteRackAccess(nullptr); }

    // A rack window holding 75 carts with a player each, titled "Cart N".
    void addRack(int rackNum, const QString& title)
    {
        RemoteRackSnapshot rack{rackNum, title, {}, {}};
        for (int c = 0; c < 75; ++c)
            rack.carts << RemoteCartSnapshot{
                rackNum, c, QStringLiteral("Cart %1").arg(c), true, QColor(200, 200, 200), 0, 0, 0, false, {}};
        racks[rackNum] = rack;
    }
    RemoteCartSnapshot& cart(int rackNum, int cartNum) { return racks[rackNum].carts[cartNum]; }

    std::optional<RemoteRackSnapshot> FrontRack() override
    {
        ++frontReads;
        return racks.contains(front) ? std::optional(racks[front]) : std::nullopt;
    }
    std::optional<RemoteCartSnapshot> Cart(int rackNum, int cartNum) override
    {
        ++cartReads;
        if (!racks.contains(rackNum) || cartNum < 0 || cartNum >= racks[rackNum].carts.size())
            return std::nullopt;
        return racks[rackNum].carts[cartNum];
    }
    QVector<RemoteCartKey> TakeChangedCarts() override { return std::exchange(dirty, {}); }
    void SelectPreviousRack() override { calls << QStringLiteral("previous"); }
    void SelectNextRack() override { calls << QStringLiteral("next"); }
    bool FadeCurrentCart() override { return frontCommand(QStringLiteral("fade")); }
    bool PausePlayingCarts() override { return frontCommand(QStringLiteral("pause")); }
    bool MuteCarts() override { return frontCommand(QStringLiteral("mute")); }
    void StopAllRacksPlayback() override { calls << QStringLiteral("stopAll"); }
    void PlayRackCart(int rackNum, int cartNum) override
    {
        calls << QStringLiteral("play %1 %2").arg(rackNum).arg(cartNum);
    }
    void SendAKeyToAllRacks(const QString& key) override
    {
        calls << QStringLiteral("key %1").arg(key.at(0).unicode(), 2, 16, QLatin1Char('0'));
        if (onKey)
            onKey();
    }

    QMap<int, RemoteRackSnapshot> racks;
    int front = -1;
    QVector<RemoteCartKey> dirty;
    QStringList calls;
    int cartReads = 0; // how often a cart was read for a CART or TIME line
    int frontReads = 0; // how often the front rack was read for a dump
    std::function<void()> onKey; // runs after each key press is logged

private:
    bool frontCommand(const QString& name)
    {
        const bool hasFront = racks.contains(front);
        calls << (hasFront ? name : name + QStringLiteral(" (no front)"));
        return hasFront;
    }
};
