/*
 * Accepts remote-control clients up to a limit, keeps the list of live ones and passes broadcasts
 * and periodic ticks on to them. A connection enters the list in incomingConnection and leaves it
 * through Forget once it signals that it has ended. Three single-shot timers carry the work that
 * has to wait: retrying after a failed accept, summing up refused clients, and giving memory back
 * after connections end.
 */
#include "remote/remoteserver.h"

#include "common/logcategories.h"
#include "platform/os/freedmemory.h"
#include "platform/os/openfiles.h"
#include "remote/clientsocket.h"
#include "remote/clientsockettimer.h"

#include <QHostAddress>
#include <QThreadPool>
#include <cerrno>

namespace {
constexpr int acceptRetryMs = 1000;
constexpr int refusalReportMs = 1000;
} // namespace

// With a limit of 1024 open files, 1024 / 4 allows 256 connections.
RemoteServer::RemoteServer(QObject* parent) : QTcpServer(parent), maxConnections(OpenFiles::limit() / 4)
{
    acceptRetry_.setSingleShot(true);
    acceptRetry_.setInterval(acceptRetryMs);
    connect(&acceptRetry_, &QTimer::timeout, this, &RemoteServer::ResumeAccepting);
    refusalReport_.setSingleShot(true);
    refusalReport_.setInterval(refusalReportMs);
    connect(&refusalReport_, &QTimer::timeout, this, &RemoteServer::ReportRefusals);
    connect(this, &QTcpServer::acceptError, this, &RemoteServer::TakeAcceptError);
    // Forget restarts this timer for each ended connection, so a run of closings leads to one
    // release, a second after the last.
    releaseTimer_.setSingleShot(true);
    releaseTimer_.setInterval(releaseDelayMs);
    connect(&releaseTimer_, &QTimer::timeout, this, &RemoteServer::ReleaseEndedConnections);
    tmr = new ClientSocketTimer(this);
    tmr->start();
}

void RemoteServer::PeriodicTimer()
{
    // ActiveConnections returns a copy, so a connection that ends during its tick can leave
    // connections_ without upsetting this loop. Its object outlives the loop, because Forget
    // deletes it only through deleteLater.
    for (ClientSocket* connection : ActiveConnections())
        connection->PeriodicTimer();
}

void RemoteServer::Listen()
{
    // QTcpServer takes a 16-bit port: 65536 would wrap to 0 and listen on a
    // random port while reporting success.
    listenProblem_.clear();
    if (Port < 1 || Port > 65535) {
        FailToListen(EINVAL, QStringLiteral("Port %1 is not from 1 to 65535").arg(Port));
        return;
    }
    if (listen(QHostAddress::Any, static_cast<quint16>(Port)))
        return;
    const int code = ErrorCode(serverError());
    FailToListen(code, code == EADDRINUSE ? QStringLiteral("Port %1 is already in use").arg(Port)
                                          : QStringLiteral("Port %1: %2").arg(Port).arg(errorString()));
}

void RemoteServer::FailToListen(int code, const QString& problem)
{
    Event_Error(code);
    listenProblem_ = problem;
    qCWarning(remoteLog).noquote() << QStringLiteral("Remote control is not listening: %1").arg(problem);
}

void RemoteServer::StopListening()
{
    // This closes the listening socket only; clients already accepted stay connected until
    // CloseAllConnections.
    close();
    listenProblem_.clear();
}

QString RemoteServer::LocalAddress() const
{
    return serverAddress().toString();
}

ClientSocket* RemoteServer::Event_AddSocket()
{
    return new ClientSocket(changes_, turns_, this);
}

void RemoteServer::Event_Error(int code)
{
    myError = code;
}

void RemoteServer::SendMessageToAllConnections(const QByteArray& bytes)
{
    for (ClientSocket* connection : ActiveConnections())
        connection->Send(bytes);
}

void RemoteServer::CloseAllConnections()
{
    for (ClientSocket* connection : ActiveConnections()) {
        connection->disconnectFromHost();
        connection->Event_Error();
    }
}

void RemoteServer::ResumeAccepting()
{
    // StopListening does not cancel a pending retry, so the timer can fire after the server was
    // closed.
    if (isListening())
        resumeAccepting();
}

void RemoteServer::TakeAcceptError(QAbstractSocket::SocketError error)
{
    // The socket layer has paused accepting; the pending clients wait in the
    // backlog until the retry.
    Event_Error(ErrorCode(error));
    qCWarning(remoteLog).noquote() << QStringLiteral(
                                          "Remote control could not accept a connection (%1); trying again in %2 ms")
                                          .arg(errorString())
                                          .arg(acceptRetryMs);
    acceptRetry_.start();
}

void RemoteServer::incomingConnection(qintptr socketDescriptor)
{
    // Checked before a ClientSocket is made: with a limit of 256, the 257th client is refused.
    if (connections_.size() >= maxConnections) {
        Refuse(socketDescriptor);
        return;
    }
    ClientSocket* connection = Event_AddSocket();
    // A descriptor the socket did not take over has no owner, so it is closed here; otherwise each
    // failure would use up an open file.
    if (!connection->setSocketDescriptor(socketDescriptor)) {
        OpenFiles::close(socketDescriptor);
        connection->deleteLater();
        return;
    }
    // Listing the connection and watching for its end come before Event_Connected, so that one
    // ending right there is still forgotten.
    connections_ << connection;
    connect(connection, &ClientSocket::ended, this, [this, connection] { Forget(connection); });
    connection->Event_Connected();
}

void RemoteServer::Refuse(qintptr socketDescriptor)
{
    // A temporary socket takes over the descriptor to learn the client's address for the log;
    // abort then closes it without waiting.
    QTcpSocket refused;
    if (!refused.setSocketDescriptor(socketDescriptor)) {
        OpenFiles::close(socketDescriptor);
        return;
    }
    // A crowd knocking again and again would flood the log.
    if (refusalReport_.isActive()) {
        ++refusedQuietly_;
    } else {
        qCWarning(remoteLog).noquote() << QStringLiteral(
                                              "Remote client %1 refused: %2 connections are open, the most allowed")
                                              .arg(ClientSocket::AddressText(refused.peerAddress()))
                                              .arg(connections_.size());
        // The timer counts from the first refusal and is not restarted: five refusals within 1000
        // ms give this line at once and one line for the other 4 when it fires.
        refusalReport_.start();
    }
    refused.abort();
}

void RemoteServer::ReportRefusals()
{
    // This matters when the call does not come from the timeout: the next refusal then opens a new
    // burst with its own line.
    refusalReport_.stop();
    // A lone refusal was already logged in full, so it gets no summary.
    if (refusedQuietly_ == 0)
        return;
    qCWarning(remoteLog).noquote()
        << QStringLiteral("Remote control refused %1 more clients: %2 connections are open, the most allowed")
               .arg(refusedQuietly_)
               .arg(connections_.size());
    refusedQuietly_ = 0;
}

void RemoteServer::Forget(ClientSocket* connection)
{
    // This runs inside the connection's own signal, so the object must not be deleted until
    // control is back in the event loop.
    connections_.removeOne(connection);
    connection->deleteLater();
    releaseTimer_.start();
}

void RemoteServer::ReleaseEndedConnections()
{
    // Off the event loop: the release holds each heap's lock while it walks it.
    QThreadPool::globalInstance()->start([] { ReleaseFreedMemory(); });
}

int RemoteServer::ErrorCode(QAbstractSocket::SocketError error)
{
    // Translates Qt's socket errors to errno values so that myError holds one kind of code; an
    // error without a case here becomes EIO.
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
