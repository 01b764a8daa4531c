#include "remote/remotecartchanges.h"

#include "remote/remoteprotocol.h"
#include "remote/remoterackaccess.h"

void RemoteCartChanges::Subscribe(const QObject* connection) { pending_[connection].round = round_; }

void RemoteCartChanges::Unsubscribe(const QObject* connection) { pending_.erase(connection); }

QByteArray RemoteCartChanges::Take(const QObject* connection, RemoteRackAccess& racks)
{
    const auto own = pending_.find(connection);
    if (own == pending_.end())
        return {};
    if (own->second.round == round_)
        StartRound(racks);
    own->second.round = round_;
    QByteArray lines;
    for (const auto& [key, line] : own->second.lines)
        lines += line;
    own->second.lines.clear();
    return lines;
}

void RemoteCartChanges::StartRound(RemoteRackAccess& racks)
{
    ++round_;
    for (const RemoteCartKey& key : racks.TakeChangedCarts()) {
        const auto cart = racks.Cart(key.rackNum, key.cartNum);
        if (!cart)
            continue;
        const QByteArray line = RemoteProtocol::TimeLine(*cart);
        for (auto& [subscriber, pending] : pending_)
            pending.lines[key] = line;
    }
}
