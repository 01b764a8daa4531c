// App's remote-control and serial-tally services.

#include "app/app.h"

#include "platform/serial/seriallines.h"
#include "platform/ui/messageboxes.h"
#include "remote/clientsocket.h"
#include "remote/remoteserver.h"
#include "remote/tallyportregistry.h"

namespace {
constexpr qint32 tallyBaudRate = 57600;
constexpr int tallyDataBits = 8;
} // namespace

// Can be called again after the port preference changes: the one server object is created on first
// need and then reused. A port number below 1 turns the service off, which stops the listener and
// closes its connections but keeps the object.
void App::InitRemotePort()
{
    if (preferences_.prefsRemotePortNumber < 1) {
        if (theServerSocket_) {
            theServerSocket_->StopListening();
            theServerSocket_->CloseAllConnections();
        }
        return;
    }
    if (!theServerSocket_)
        theServerSocket_ = new RemoteServer(this);
    // Stops first, so that a server already listening on the old port starts again on the new one.
    theServerSocket_->StopListening();
    theServerSocket_->Port = preferences_.prefsRemotePortNumber;
    theServerSocket_->Listen();
    WriteDebugMessage(QStringLiteral("theServerSocket local address ") + theServerSocket_->LocalAddress());
}

void App::SendMessageToAllConnections(const QByteArray& message)
{
    // The server object outlives a switch-off, so the preference is checked as well as the
    // pointer.
    if (preferences_.prefsRemotePortNumber > 0 && theServerSocket_)
        theServerSocket_->SendMessageToAllConnections(message);
}

void App::UpdateCartInfoToRemote(int rackIndex, int cartIndex)
{
    if (remoteSocket_)
        remoteSocket_->SendCartInfo(rackIndex, cartIndex);
}

void App::OpenOurSerialPort()
{
    if (!preferences_.prefsUseSerialPort)
        return;
    // The old port is closed before the new one opens, because both may be the same device.
    if (SerialLines* old = tallyPorts_->current())
        old->close();
    SerialLines& port = tallyPorts_->replaceWithNew(tallyPortFactory());
    for (const QString& name : port.availablePorts()) {
        if (name != preferences_.ourSerialPort)
            continue;
        if (!port.open(name)) {
            messages().Show(QStringLiteral("Failure to open serial  port!!"));
            continue;
        }
        port.setBaudRate(tallyBaudRate);
        port.setDataBits(tallyDataBits);
        // Both lines start low to match the false stored below: SetSerialOutput skips a value
        // equal to the last one, so a mismatch would suppress a needed change.
        port.setDataTerminalReady(false);
        port.setRequestToSend(false);
        port.reset();
        lastSerialOutputValue_ = false;
    }
}

void App::SetSerialOutput(bool raised)
{
    SerialLines* port = tallyPorts_->current();
    if (!port || raised == lastSerialOutputValue_)
        return;
    port->setDataTerminalReady(raised);
    port->setRequestToSend(raised);
    port->reset();
    lastSerialOutputValue_ = raised;
}

void App::CloseOurSerialPort()
{
    if (SerialLines* port = tallyPorts_->current())
        port->close();
}
