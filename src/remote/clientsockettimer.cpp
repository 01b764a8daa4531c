#include "remote/clientsockettimer.h"

#include "remote/clientsocket.h"

ClientSocketTimer::ClientSocketTimer(ClientSocket* parent) : QTimer(parent)
{
    setInterval(250);
    setSingleShot(false);
    connect(this, &QTimer::timeout, this, &ClientSocketTimer::Event_Action);
}

void ClientSocketTimer::Event_Action()
{
    if (auto* connection = qobject_cast<ClientSocket*>(parent()))
        connection->PeriodicTimer();
}
