#pragma once

#include "remote/remoterackaccess.h"

class CartClass;
class RackWindow;

// The racks of `App.racks` as the remote control sees and drives them: the
// front rack is the window stack's, and every existing rack window counts,
// hidden ones included.
class AppRemoteRackAccess : public RemoteRackAccess {
public:
    // Makes the application's one access the one the connections use.
    static void install();

    // The cart in slot 0 to 74 of an existing rack window; none out of range,
    // for a rack not opened in this run or for an empty slot.
    static CartClass* CartAt(int rackNum, int cartNum);

    std::optional<RemoteRackSnapshot> FrontRack() override;
    std::optional<RemoteCartSnapshot> Cart(int rackNum, int cartNum) override;
    QVector<RemoteCartKey> TakeChangedCarts() override;
    void SelectPreviousRack() override;
    void SelectNextRack() override;
    bool FadeCurrentCart() override;
    bool PausePlayingCarts() override;
    bool MuteCarts() override;
    void StopAllRacksPlayback() override;
    void PlayRackCart(int rackNum, int cartNum) override;
    void SendAKeyToAllRacks(const QString& key) override;

private:
    static RackWindow* RackAt(int rackNum);
    static CartClass* CartIn(const RackWindow& rack, int cartNum);
    static RemoteCartSnapshot SnapshotOf(int rackNum, int cartNum, CartClass& cart);
    // The front rack's command; false, doing nothing, with no rack in front.
    static bool OnFrontRack(void (RackWindow::*command)());
};
