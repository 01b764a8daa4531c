#pragma once

#include "remote/remotecartsnapshot.h"

#include <QByteArray>
#include <map>

class QObject;
class RemoteRackAccess;

// Hands every connection every cart change, each changed cart read once per
// sweep however many clients there are. A cart has one `clientSocketDirty`
// flag, and the first sweep to see it clears it; taken alone, that would give
// each change to one client only. So a sweep round takes the flags and writes
// the TIME line of each flagged cart once, into the pending lines of every
// subscribed connection; a connection's own sweep starts the next round only
// when it has had the current one, which makes one round per 250 ms period.
class RemoteCartChanges {
public:
    void Subscribe(const QObject* connection);
    void Unsubscribe(const QObject* connection);

    // The TIME lines of the carts changed since the connection's last sweep,
    // in rack and cart order, one line per cart, and forgets them.
    QByteArray Take(const QObject* connection, RemoteRackAccess& racks);

private:
    struct Pending {
        quint64 round = 0; // the last round the connection has had
        std::map<RemoteCartKey, QByteArray> lines;
    };

    void StartRound(RemoteRackAccess& racks);

    quint64 round_ = 0;
    std::map<const QObject*, Pending> pending_;
};
