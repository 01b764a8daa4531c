#include "remote/myserversocket.h"

#include "remote/clientsocket.h"

#include <QHostAddress>
#include <cerrno>

MyServerSocket::MyServerSocket(QObject* parent) : QTcpServer(parent)
{
    connect(this, &QTcpServer::acceptError, this,
            [this](QAbstractSocket::SocketError error) { Event_Error(ErrorCode(error)); });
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
        connection->write(bytes);
}

void MyServerSocket::CloseAllConnections()
{
    for (ClientSocket* connection : ActiveConnections()) {
        connection->disconnectFromHost();
        connection->Event_Error();
    }
}

void MyServerSocket::incomingConnection(qintptr socketDescriptor)
{
    ClientSocket* connection = Event_AddSocket();
    if (!connection->setSocketDescriptor(socketDescriptor)) {
        connection->deleteLater();
        return;
    }
    connections_ << connection;
    connect(connection, &ClientSocket::ended, this, [this, connection] { Forget(connection); });
    connection->Event_Connected();
}

void MyServerSocket::Forget(ClientSocket* connection)
{
    connections_.removeOne(connection);
    connection->deleteLater();
}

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
