#pragma once

#include "remote/remotecartsnapshot.h"

#include <QByteArray>
#include <map>

class QObject;
class RemoteRackAccess;

// Hands every connection every cart change, each changed cart read and
// formatted once per sweep however many clients there are. A cart has one
// `clientSocketDirty` flag, and the first sweep to see it clears it; taken
// alone, that would give each change to one client only. So a sweep round
// takes the flags and writes the TIME lines of the flagged carts once; every
// connection that has had the round before gets those very bytes, shared, not
// copied. A connection's own sweep starts the next round only when it has had
// the current one, which makes one round per 250 ms period; one that missed a
// round keeps its lines, so that it still gets each changed cart once.
class RemoteCartChanges {
public:
    void Subscribe(const QObject* connection);
    void Unsubscribe(const QObject* connection);

    // The TIME lines of the carts changed since the connection's last sweep,
    // in rack and cart order, one line per cart, and forgets them.
    QByteArray Take(const QObject* connection, RemoteRackAccess& racks);

private:
    using Lines = std::map<RemoteCartKey, QByteArray>;
    struct Pending {
        quint64 round = 0; // the last round the connection has had
        Lines missed; // lines of the rounds before the current one it has not had
    };

    void StartRound(RemoteRackAccess& racks);
    static void Merge(Lines& into, const Lines& newer);
    static QByteArray Joined(const Lines& lines);

    quint64 round_ = 0;
    Lines roundLines_;
    QByteArray roundBytes_;
    std::map<const QObject*, Pending> pending_;
};
