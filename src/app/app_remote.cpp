// App's remote-control and serial-tally services.

#include "app/app.h"

#include "platform/serial/seriallines.h"
#include "platform/ui/messageboxes.h"
#include "remote/clientsocket.h"
#include "remote/myserversocket.h"
#include "remote/tallyportregistry.h"

namespace {
constexpr qint32 tallyBaudRate = 57600;
constexpr int tallyDataBits = 8;
} // namespace

void App::InitRemotePort()
{
    if (prefsRemotePortNumber < 1) {
        if (theServerSocket) {
            theServerSocket->StopListening();
            theServerSocket->CloseAllConnections();
        }
        return;
    }
    if (!theServerSocket)
        theServerSocket = new MyServerSocket(this);
    theServerSocket->StopListening();
    theServerSocket->Port = prefsRemotePortNumber;
    theServerSocket->Listen();
    WriteDebugMessage(QStringLiteral("theServerSocket local address ") + theServerSocket->LocalAddress());
}

void App::SendMessageToAllConnections(const QByteArray& message)
{
    if (prefsRemotePortNumber > 0 && theServerSocket)
        theServerSocket->SendMessageToAllConnections(message);
}

void App::UpdateCartInfoToRemote(int rackIndex, int cartIndex)
{
    if (remoteSocket)
        remoteSocket->SendCartInfo(rackIndex, cartIndex);
}

void App::OpenOurSerialPort()
{
    if (!prefsUseSerialPort)
        return;
    if (SerialLines* old = tallyPorts_->current())
        old->close();
    SerialLines& port = tallyPorts_->replaceWithNew(tallyPortFactory());
    for (const QString& name : port.availablePorts()) {
        if (name != ourSerialPort)
            continue;
        if (!port.open(name)) {
            messages().Show(QStringLiteral("Failure to open serial  port!!"));
            continue;
        }
        port.setBaudRate(tallyBaudRate);
        port.setDataBits(tallyDataBits);
        port.setDataTerminalReady(false);
        port.setRequestToSend(false);
        port.reset();
        lastSerialOutputValue = false;
    }
}

void App::SetSerialOutput(bool raised)
{
    SerialLines* port = tallyPorts_->current();
    if (!port || raised == lastSerialOutputValue)
        return;
    port->setDataTerminalReady(raised);
    port->setRequestToSend(raised);
    port->reset();
    lastSerialOutputValue = raised;
}

void App::CloseOurSerialPort()
{
    if (SerialLines* port = tallyPorts_->current())
        port->close();
}
