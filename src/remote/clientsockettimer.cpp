#include "remote/clientsockettimer.h"

#include "remote/myserversocket.h"

ClientSocketTimer::ClientSocketTimer(MyServerSocket* parent) : QTimer(parent)
{
    setInterval(250);
    setSingleShot(false);
    connect(this, &QTimer::timeout, this, &ClientSocketTimer::Event_Action);
}

void ClientSocketTimer::Event_Action()
{
    if (auto* server = qobject_cast<MyServerSocket*>(parent()))
        server->PeriodicTimer();
}
