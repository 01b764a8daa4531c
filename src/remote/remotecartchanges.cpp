/*
 * Gives each subscribed connection the TIME lines of changed carts, though reading the changes
 * clears them. `Take` starts a new round when its caller has already had the current one;
 * otherwise it hands out the round's stored bytes.
 */
#include "remote/remotecartchanges.h"

#include "remote/remoteprotocol.h"
#include "remote/remoterackaccess.h"

void RemoteCartChanges::Subscribe(const QObject* connection)
{
    // A newcomer counts as having had the current round, so its first `Take` starts a new one.
    pending_[connection].round = round_;
}

void RemoteCartChanges::Unsubscribe(const QObject* connection)
{
    pending_.erase(connection);
}

QByteArray RemoteCartChanges::Take(const QObject* connection, RemoteRackAccess& racks)
{
    const auto own = pending_.find(connection);
    if (own == pending_.end())
        return {};
    if (own->second.round == round_)
        StartRound(racks);
    own->second.round = round_;
    if (own->second.missed.empty())
        return roundBytes_;
    Merge(own->second.missed, roundLines_);
    const QByteArray lines = Joined(own->second.missed);
    own->second.missed.clear();
    return lines;
}

void RemoteCartChanges::StartRound(RemoteRackAccess& racks)
{
    // Must run before `roundLines_` is cleared: with A at round 5 and B still at 4, A's next sweep
    // saves round 5's lines for B, then opens round 6.
    for (auto& [subscriber, pending] : pending_)
        if (pending.round < round_)
            Merge(pending.missed, roundLines_);
    ++round_;
    roundLines_.clear();
    for (const RemoteCartKey& key : racks.TakeChangedCarts())
        if (const auto cart = racks.Cart(key.rackNum, key.cartNum))
            roundLines_[key] = RemoteProtocol::TimeLine(*cart);
    roundBytes_ = Joined(roundLines_);
}

void RemoteCartChanges::Merge(Lines& into, const Lines& newer)
{
    // The newer line replaces the older, so a cart changed in two rounds is reported once, with
    // its latest times.
    for (const auto& [key, line] : newer)
        into[key] = line;
}

QByteArray RemoteCartChanges::Joined(const Lines& lines)
{
    QByteArray bytes;
    for (const auto& [key, line] : lines)
        bytes += line;
    return bytes;
}
