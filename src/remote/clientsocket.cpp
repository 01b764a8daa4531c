#include "remote/clientsocket.h"

#include "app/app.h"
#include "remote/clientsockettimer.h"
#include "remote/remotecartchanges.h"
#include "remote/remoteprotocol.h"
#include "remote/remoterackaccess.h"

#include <QHostAddress>

namespace {
constexpr char selectPreviousByte = 0x03;
constexpr char selectNextByte = 0x04;
constexpr char fadeByte = 0x05;
constexpr char pauseByte = 0x06;
constexpr char muteByte = 0x07;
constexpr char stopAllByte = 0x1B;
} // namespace

ClientSocket::ClientSocket(RemoteCartChanges& changes, QObject* parent) : QTcpSocket(parent), changes_(changes)
{
    connect(this, &QTcpSocket::readyRead, this, &ClientSocket::Event_DataAvailable);
    connect(this, &QTcpSocket::disconnected, this, &ClientSocket::Event_Error);
    connect(this, &QTcpSocket::errorOccurred, this, &ClientSocket::Event_Error);
}

// The socket base class closes the connection in its own destructor and
// signals that, when this object's handlers are already gone.
ClientSocket::~ClientSocket() { disconnect(); }

void ClientSocket::Event_Connected()
{
    write(RemoteProtocol::HelloLine());
    write(RemoteProtocol::NumbLine());
    app().remoteAddress = PeerAddressText();
    app().remoteSocket = this;
    changes_.Subscribe(this);
    tmr = new ClientSocketTimer(this);
    tmr->start();
}

void ClientSocket::Event_DataAvailable()
{
    const QByteArray chunk = readAll();
    RemoteRackAccess* racks = remoteRackAccess();
    if (chunk.isEmpty() || !racks)
        return;
    if (!TakeFirstByteCommand(*racks, chunk.front()))
        return;
    for (const char ch : chunk)
        InputCharStateMachine(ch);
}

bool ClientSocket::TakeFirstByteCommand(RemoteRackAccess& racks, char first)
{
    switch (first) {
    case selectPreviousByte:
        SelectPreviousRack();
        SendRacksInfo();
        return false;
    case selectNextByte:
        SelectNextRack();
        SendRacksInfo();
        return false;
    case fadeByte:
        return racks.FadeCurrentCart();
    case pauseByte:
        return racks.PausePlayingCarts();
    case muteByte:
        return racks.MuteCarts();
    case stopAllByte:
        racks.StopAllRacksPlayback();
        return false;
    default:
        return true;
    }
}

void ClientSocket::Event_Error()
{
    if (ended_ || state() == QAbstractSocket::ConnectedState)
        return;
    ended_ = true;
    // Only the connection that is remembered forgets itself: a newer client
    // still connected keeps receiving CART lines and stays shown.
    if (app().remoteSocket == this) {
        app().remoteAddress.clear();
        app().remoteSocket = nullptr;
    }
    changes_.Unsubscribe(this);
    if (tmr) {
        tmr->stop();
        tmr->deleteLater();
        tmr = nullptr;
    }
    emit ended();
}

void ClientSocket::SendRacksInfo()
{
    RemoteRackAccess* racks = remoteRackAccess();
    if (!racks)
        return;
    const std::optional<RemoteRackSnapshot> front = racks->FrontRack();
    if (!front)
        return;
    for (const QByteArray& line : RemoteProtocol::RackDump(*front))
        write(line);
}

void ClientSocket::InputCharStateMachine(char ch)
{
    const RemoteInputStateMachine::Action action = machine_.Take(ch);
    if (RemoteRackAccess* racks = remoteRackAccess())
        ActOn(*racks, action);
}

void ClientSocket::ActOn(RemoteRackAccess& racks, const RemoteInputStateMachine::Action& action)
{
    switch (action.kind) {
    case RemoteInputStateMachine::Action::rackDump:
        SendRacksInfo();
        break;
    case RemoteInputStateMachine::Action::playRequest:
        racks.PlayRackCart(action.request.rackNum, action.request.cartNum);
        break;
    case RemoteInputStateMachine::Action::keyPress:
        racks.SendAKeyToAllRacks(QString(QChar(static_cast<uchar>(action.key))));
        break;
    case RemoteInputStateMachine::Action::none:
        break;
    }
}

void ClientSocket::SendCartInfo(int rack, int cart)
{
    RemoteRackAccess* racks = remoteRackAccess();
    if (const auto snapshot = racks ? racks->Cart(rack, cart) : std::nullopt)
        write(RemoteProtocol::CartLine(*snapshot));
}

void ClientSocket::SendCartTimeInfo(int rack, int cart)
{
    RemoteRackAccess* racks = remoteRackAccess();
    if (const auto snapshot = racks ? racks->Cart(rack, cart) : std::nullopt)
        write(RemoteProtocol::TimeLine(*snapshot));
}

void ClientSocket::PeriodicTimer()
{
    RemoteRackAccess* racks = remoteRackAccess();
    if (!racks || ended_)
        return;
    for (const RemoteCartKey& key : changes_.Take(this, *racks))
        SendCartTimeInfo(key.rackNum, key.cartNum);
}

void ClientSocket::SelectPreviousRack()
{
    if (RemoteRackAccess* racks = remoteRackAccess())
        racks->SelectPreviousRack();
}

void ClientSocket::SelectNextRack()
{
    if (RemoteRackAccess* racks = remoteRackAccess())
        racks->SelectNextRack();
}

QString ClientSocket::PeerAddressText() const
{
    // A listener on every interface sees IPv4 clients as "::ffff:a.b.c.d".
    bool isIPv4 = false;
    const quint32 ipv4 = peerAddress().toIPv4Address(&isIPv4);
    return isIPv4 ? QHostAddress(ipv4).toString() : peerAddress().toString();
}
