#include "remote/clientsocket.h"

#include "app/app.h"
#include "common/logcategories.h"
#include "platform/os/readablewatch.h"
#include "platform/os/socketsend.h"
#include "remote/remotecartchanges.h"
#include "remote/remoteprotocol.h"
#include "remote/remoterackaccess.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QSocketNotifier>
#include <algorithm>

namespace {
constexpr char selectPreviousByte = 0x03;
constexpr char selectNextByte = 0x04;
constexpr char fadeByte = 0x05;
constexpr char pauseByte = 0x06;
constexpr char muteByte = 0x07;
constexpr char stopAllByte = 0x1B;
// How long one slice of a chunk may keep the event loop from everything else.
constexpr int chunkSliceMs = 10;
} // namespace

ClientSocket::ClientSocket(RemoteCartChanges& changes, QObject* parent) : QTcpSocket(parent), changes_(changes)
{
    connect(this, &QTcpSocket::readyRead, this, &ClientSocket::Event_DataAvailable);
    connect(this, &QTcpSocket::disconnected, this, &ClientSocket::Event_Error);
    connect(this, &QTcpSocket::errorOccurred, this, &ClientSocket::Event_Error);
    connect(this, &QTcpSocket::bytesWritten, this, &ClientSocket::TakeBytesWritten);
}

// The socket base class closes the connection in its own destructor and
// signals that, when this object's handlers are already gone.
ClientSocket::~ClientSocket() { disconnect(); }

void ClientSocket::Event_Connected()
{
    Send(RemoteProtocol::HelloLine());
    Send(RemoteProtocol::NumbLine());
    app().setRemoteAddress(AddressText(peerAddress()));
    app().setRemoteSocket(this);
    changes_.Subscribe(this);
}

void ClientSocket::Event_DataAvailable()
{
    // Bytes that arrive while a chunk is being taken wait in the system's
    // buffer, which holds the client back, and make the next chunk.
    if (takingChunk_ || ended_)
        return;
    chunk_ = read(maxChunkBytes);
    taken_ = 0;
    RemoteRackAccess* racks = remoteRackAccess();
    if (chunk_.isEmpty() || !racks || !TakeFirstByteCommand(*racks, chunk_.front())) {
        chunk_.clear();
        FinishChunk();
        return;
    }
    takingChunk_ = true;
    TakeChunkBytes();
}

void ClientSocket::TakeChunkBytes()
{
    const QDeadlineTimer slice(chunkSliceMs);
    while (taken_ < chunk_.size() && !ended_ && !slice.hasExpired())
        InputCharStateMachine(chunk_.at(taken_++));
    if (taken_ < chunk_.size() && !ended_) {
        QMetaObject::invokeMethod(this, &ClientSocket::TakeChunkBytes, Qt::QueuedConnection);
        return;
    }
    chunk_.clear();
    takingChunk_ = false;
    FinishChunk();
}

void ClientSocket::FinishChunk()
{
    if (ended_)
        return;
    if (bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &ClientSocket::Event_DataAvailable, Qt::QueuedConnection);
    else
        WatchAgain();
}

void ClientSocket::WatchReadableWith(ReadableWatch& watch)
{
    if (!watch.watch(socketDescriptor()))
        return;
    watch_ = &watch;
    watchedDescriptor_ = socketDescriptor();
    SetOwnReadNotifier(false);
}

void ClientSocket::TakeReadable()
{
    // The socket reads what waits (or notices the end of the connection)
    // only when asked, since its own notifier is off.
    waitForReadyRead(0);
    if (!takingChunk_)
        FinishChunk();
}

void ClientSocket::WatchAgain()
{
    if (!watch_)
        return;
    // Reading switches the socket's own notifier back on.
    SetOwnReadNotifier(false);
    watch_->rearm(watchedDescriptor_);
}

void ClientSocket::StopWatching()
{
    if (!watch_)
        return;
    watch_->unwatch(watchedDescriptor_);
    watch_ = nullptr;
}

void ClientSocket::SetOwnReadNotifier(bool enabled)
{
    // The socket layer keeps its notifiers among its children.
    for (QSocketNotifier* notifier : findChildren<QSocketNotifier*>())
        if (notifier->type() == QSocketNotifier::Read)
            notifier->setEnabled(enabled);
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
    if (app().remoteSocket() == this) {
        app().setRemoteAddress(QString());
        app().setRemoteSocket(nullptr);
    }
    changes_.Unsubscribe(this);
    StopWatching();
    emit ended();
}

void ClientSocket::SendRacksInfo()
{
    if (DumpQueued()) {
        dumpWanted_ = true;
        return;
    }
    RemoteRackAccess* racks = remoteRackAccess();
    if (!racks)
        return;
    const std::optional<RemoteRackSnapshot> front = racks->FrontRack();
    if (!front)
        return;
    // A dump waits for the event loop, unlike the sweep's lines: the dump
    // requests of one flood then make one dump, not one for every dump the
    // system's buffers have room for.
    const QByteArray dump = RemoteProtocol::RackDump(*front).join();
    Queue(dump.constData(), dump.size());
    unsentDumpBytes_ = bytesToWrite();
}

bool ClientSocket::DumpQueued() const { return std::min(unsentDumpBytes_, bytesToWrite()) > 0; }

void ClientSocket::TakeBytesWritten(qint64 count)
{
    // The output leaves in the order it was written: the dump's bytes go first.
    unsentDumpBytes_ = std::clamp<qint64>(unsentDumpBytes_ - count, 0, bytesToWrite());
    if (dumpWanted_ && !DumpQueued()) {
        dumpWanted_ = false;
        SendRacksInfo();
    }
}

void ClientSocket::Send(const QByteArray& bytes)
{
    if (ended_)
        return;
    // Straight to the system while nothing waits before it: going through
    // the socket's own buffer would switch a write notifier on and off for
    // every line, and with many clients that bookkeeping costs more than
    // the writes.
    qint64 sent = 0;
    if (bytesToWrite() == 0 && state() == QAbstractSocket::ConnectedState)
        sent = std::max<qint64>(SocketSend::now(socketDescriptor(), bytes.constData(), bytes.size()), 0);
    // What the system did not take, a failure included, goes the socket's
    // own way, which waits for room and reports a broken connection.
    if (sent < bytes.size())
        Queue(bytes.constData() + sent, bytes.size() - sent);
}

void ClientSocket::Queue(const char* data, qint64 size)
{
    if (ended_)
        return;
    write(data, size);
    if (bytesToWrite() > maxUnsentBytes)
        CloseForUnsentOutput();
}

void ClientSocket::CloseForUnsentOutput()
{
    qCWarning(remoteLog).noquote() << QStringLiteral("Remote client %1 closed: %2 bytes of output were waiting unread")
                                          .arg(AddressText(peerAddress()))
                                          .arg(bytesToWrite());
    abort();
    Event_Error();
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
        Send(RemoteProtocol::CartLine(*snapshot));
}

void ClientSocket::PeriodicTimer()
{
    RemoteRackAccess* racks = remoteRackAccess();
    if (!racks || ended_)
        return;
    const QByteArray lines = changes_.Take(this, *racks);
    if (!lines.isEmpty())
        Send(lines);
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

QString ClientSocket::AddressText(const QHostAddress& address)
{
    // A listener on every interface sees IPv4 clients as "::ffff:a.b.c.d".
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    return isIPv4 ? QHostAddress(ipv4).toString() : address.toString();
}
