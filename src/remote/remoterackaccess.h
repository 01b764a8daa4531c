#pragma once

#include "remote/remotecartsnapshot.h"
#include "remote/remoteracksnapshot.h"

#include <QString>
#include <QVector>
#include <optional>

// The racks as the remote control sees and drives them. The rack side of the
// application implements it over `App.racks`; the remote control never
// touches a rack window or a cart itself.
class RemoteRackAccess {
public:
    virtual ~RemoteRackAccess() = default;

    // The rack whose window is the application's front window; none when the
    // front window is not a rack window or no window is open.
    virtual std::optional<RemoteRackSnapshot> FrontRack() = 0;

    // One cart of any existing rack window, shown or hidden; none for an
    // empty slot or a rack without a window. Its times are read afresh from
    // its player: a hidden rack never paints, and painting refreshes them too.
    virtual std::optional<RemoteCartSnapshot> Cart(int rackNum, int cartNum) = 0;

    // The carts of every existing rack window whose `clientSocketDirty` is
    // set, clearing each flag.
    virtual QVector<RemoteCartKey> TakeChangedCarts() = 0;

    virtual void SelectPreviousRack() = 0;
    virtual void SelectNextRack() = 0;

    // The front rack's fade, pause and mute; false, doing nothing, when no
    // rack window is in front.
    virtual bool FadeCurrentCart() = 0;
    virtual bool PausePlayingCarts() = 0;
    virtual bool MuteCarts() = 0;

    virtual void StopAllRacksPlayback() = 0;

    // `App.PlayRackCart` and `App.SendAKeyToAllRacks`.
    virtual void PlayRackCart(int rackNum, int cartNum) = 0;
    virtual void SendAKeyToAllRacks(const QString& key) = 0;
};

// The access the connections use; none until the rack side installs one, and
// then a client sees no rack and its commands reach nothing.
RemoteRackAccess* remoteRackAccess();
void setRemoteRackAccess(RemoteRackAccess* access);
