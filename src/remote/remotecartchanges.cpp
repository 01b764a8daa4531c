#include "remote/remotecartchanges.h"

#include "remote/remoterackaccess.h"

void RemoteCartChanges::Subscribe(const QObject* connection) { pending_[connection]; }

void RemoteCartChanges::Unsubscribe(const QObject* connection) { pending_.erase(connection); }

QVector<RemoteCartKey> RemoteCartChanges::Take(const QObject* connection, RemoteRackAccess& racks)
{
    const QVector<RemoteCartKey> changed = racks.TakeChangedCarts();
    for (auto& [subscriber, carts] : pending_)
        carts.insert(changed.begin(), changed.end());
    const auto own = pending_.find(connection);
    if (own == pending_.end())
        return {};
    QVector<RemoteCartKey> carts(own->second.begin(), own->second.end());
    own->second.clear();
    return carts;
}
