#pragma once

#include "remote/remotecartsnapshot.h"

#include <QVector>
#include <map>
#include <set>

class QObject;
class RemoteRackAccess;

// Hands every connection every cart change. A cart has one
// `clientSocketDirty` flag, and the first sweep to see it clears it; taken
// alone, that would give each change to one client only, leaving the others
// with stale times and playing flags. So whichever connection sweeps first
// takes the flags into the pending list of every subscribed connection.
class RemoteCartChanges {
public:
    void Subscribe(const QObject* connection);
    void Unsubscribe(const QObject* connection);

    // Collects the racks' flagged carts for every subscriber, then returns and
    // forgets the connection's own pending carts, in rack and cart order.
    QVector<RemoteCartKey> Take(const QObject* connection, RemoteRackAccess& racks);

private:
    std::map<const QObject*, std::set<RemoteCartKey>> pending_;
};
