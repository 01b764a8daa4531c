/*
 * Every 250 ms has the parent server sweep its connections; a parent that is not a `RemoteServer`
 * gets no call.
 */
#include "remote/clientsockettimer.h"

#include "remote/remoteserver.h"

ClientSocketTimer::ClientSocketTimer(RemoteServer* parent) : QTimer(parent)
{
    setInterval(250);
    setSingleShot(false);
    connect(this, &QTimer::timeout, this, &ClientSocketTimer::Event_Action);
}

void ClientSocketTimer::Event_Action()
{
    if (auto* server = qobject_cast<RemoteServer*>(parent()))
        server->PeriodicTimer();
}
