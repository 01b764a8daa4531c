/*
 * Accepts remote clients up to a limit taken from the system's open-file limit, and keeps the list
 * that sweeps, broadcasts and closing work on. An accepted descriptor becomes a `ClientSocket`, is
 * entered in the list and in the descriptor map, and is then watched for input; when it signals
 * `ended`, both entries go. Two single-shot timers serve the bad cases: one retries after a failed
 * accept, the other gathers refusals into one log line.
 */
#include "remote/myserversocket.h"

#include "common/logcategories.h"
#include "platform/os/openfiles.h"
#include "remote/clientsocket.h"
#include "remote/clientsockettimer.h"

#include <QHostAddress>
#include <cerrno>

namespace {
constexpr int acceptRetryMs = 1000;
constexpr int refusalReportMs = 1000;
} // namespace

// A quarter of the open-file limit goes to clients: a limit of 1024 allows 256 connections, which
// leaves descriptors for the rest of the program.
MyServerSocket::MyServerSocket(QObject* parent) : QTcpServer(parent), maxConnections(OpenFiles::limit() / 4)
{
    acceptRetry_.setSingleShot(true);
    acceptRetry_.setInterval(acceptRetryMs);
    connect(&acceptRetry_, &QTimer::timeout, this, &MyServerSocket::ResumeAccepting);
    refusalReport_.setSingleShot(true);
    refusalReport_.setInterval(refusalReportMs);
    connect(&refusalReport_, &QTimer::timeout, this, &MyServerSocket::ReportRefusals);
    connect(this, &QTcpServer::acceptError, this, &MyServerSocket::TakeAcceptError);
    connect(&readable_, &ReadableWatch::readable, this, [this](qintptr descriptor) {
        // A descriptor whose connection has ended is no longer in the map and yields null, so a
        // late notice for it is dropped.
        if (ClientSocket* connection = watched_.value(descriptor))
            connection->TakeReadable();
    });
    tmr = new ClientSocketTimer(this);
    tmr->start();
}

void MyServerSocket::PeriodicTimer()
{
    // `ActiveConnections` returns a copy of the list, so a connection that ends during its sweep
    // can leave `connections_` without disturbing this loop. The loops below rely on the same.
    for (ClientSocket* connection : ActiveConnections())
        connection->PeriodicTimer();
}

void MyServerSocket::Listen()
{
    // QTcpServer takes a 16-bit port: 65536 would wrap to 0 and listen on a
    // random port while reporting success.
    if (Port < 1 || Port > 65535) {
        Event_Error(EINVAL);
        return;
    }
    if (!listen(QHostAddress::Any, static_cast<quint16>(Port)))
        Event_Error(ErrorCode(serverError()));
}

void MyServerSocket::StopListening() { close(); }

QString MyServerSocket::LocalAddress() const { return serverAddress().toString(); }

ClientSocket* MyServerSocket::Event_AddSocket() { return new ClientSocket(changes_, this); }

void MyServerSocket::Event_Error(int code) { myError = code; }

void MyServerSocket::SendMessageToAllConnections(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    for (ClientSocket* connection : ActiveConnections())
        connection->Send(bytes);
}

void MyServerSocket::CloseAllConnections()
{
    for (ClientSocket* connection : ActiveConnections()) {
        connection->disconnectFromHost();
        // Disconnecting may already have emitted `ended`; the pointer still holds, because
        // `Forget` deletes only once the event loop runs again.
        connection->Event_Error();
    }
}

void MyServerSocket::ResumeAccepting()
{
    // Listening may have been stopped during the one-second wait; then there is nothing to resume.
    if (isListening())
        resumeAccepting();
}

void MyServerSocket::TakeAcceptError(QAbstractSocket::SocketError error)
{
    // The socket layer has paused accepting; the pending clients wait in the
    // backlog until the retry.
    Event_Error(ErrorCode(error));
    qCWarning(remoteLog).noquote() << QStringLiteral("Remote control could not accept a connection (%1); trying again in %2 ms")
                                          .arg(errorString())
                                          .arg(acceptRetryMs);
    acceptRetry_.start();
}

void MyServerSocket::incomingConnection(qintptr socketDescriptor)
{
    // Checked before a `ClientSocket` is made, so a refused client costs no connection object and
    // never enters the list.
    if (connections_.size() >= maxConnections) {
        Refuse(socketDescriptor);
        return;
    }
    ClientSocket* connection = Event_AddSocket();
    // Unbuffered: what a client sends waits in the system until it is taken,
    // so that a flooding client is held back by TCP itself.
    if (!connection->setSocketDescriptor(socketDescriptor, QAbstractSocket::ConnectedState,
                                         QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        // The socket did not take the descriptor over, so it has to be closed here or it would
        // leak.
        OpenFiles::close(socketDescriptor);
        connection->deleteLater();
        return;
    }
    connections_ << connection;
    watched_.insert(socketDescriptor, connection);
    // Connected before the greeting, so that a client lost while being greeted is forgotten too.
    // The descriptor is captured by value because a closed socket reports -1; its entry must go,
    // since the system may give the same number to the next client.
    connect(connection, &ClientSocket::ended, this, [this, connection, socketDescriptor] {
        watched_.remove(socketDescriptor);
        Forget(connection);
    });
    connection->WatchReadableWith(readable_);
    connection->Event_Connected();
}

void MyServerSocket::Refuse(qintptr socketDescriptor)
{
    // A temporary socket takes the descriptor over to learn the peer's address for the log and to
    // close it.
    QTcpSocket refused;
    if (!refused.setSocketDescriptor(socketDescriptor)) {
        OpenFiles::close(socketDescriptor);
        return;
    }
    // A crowd knocking again and again would flood the log.
    if (refusalReport_.isActive()) {
        ++refusedQuietly_;
    } else {
        qCWarning(remoteLog).noquote()
            << QStringLiteral("Remote client %1 refused: %2 connections are open, the most allowed")
                   .arg(ClientSocket::AddressText(refused.peerAddress()))
                   .arg(connections_.size());
        refusalReport_.start();
    }
    refused.abort();
}

void MyServerSocket::ReportRefusals()
{
    // The timer is not started again here, so the next refusal gets a line of its own. With 500
    // refusals within a second, the first is logged at once and this line reports the other 499.
    refusalReport_.stop();
    if (refusedQuietly_ == 0)
        return;
    qCWarning(remoteLog).noquote()
        << QStringLiteral("Remote control refused %1 more clients: %2 connections are open, the most allowed")
               .arg(refusedQuietly_)
               .arg(connections_.size());
    refusedQuietly_ = 0;
}

void MyServerSocket::Forget(ClientSocket* connection)
{
    connections_.removeOne(connection);
    // The call comes from the connection's own signal, so deleting it outright would destroy an
    // object whose code is still running.
    connection->deleteLater();
}

// Turns Qt's socket errors into the errno values `myError` holds; errors without a case of their
// own become EIO.
int MyServerSocket::ErrorCode(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::AddressInUseError:
        return EADDRINUSE;
    case QAbstractSocket::SocketAccessError:
        return EACCES;
    case QAbstractSocket::SocketResourceError:
        return EMFILE;
    case QAbstractSocket::UnsupportedSocketOperationError:
        return EAFNOSUPPORT;
    default:
        return EIO;
    }
}
