#pragma once

#include "remote/remotecartchanges.h"

#include <QList>
#include <QString>
#include <QTcpServer>

class ClientSocket;

// The remote-control server: listens on `Port` on every interface and gives
// each accepted connection its own `ClientSocket`.
class MyServerSocket : public QTcpServer {
    Q_OBJECT

public:
    explicit MyServerSocket(QObject* parent = nullptr);

    qint64 Port = 0;
    // The code of the last failure (errno values: EINVAL for a port outside
    // 1 to 65535, EADDRINUSE, EACCES, ...); 0 until one happens, never cleared.
    int myError = 0;

    // The live connections, in the order they were accepted.
    QList<ClientSocket*> ActiveConnections() const { return connections_; }
    void Listen();
    void StopListening();
    bool IsListening() const { return isListening(); }
    QString LocalAddress() const;

    ClientSocket* Event_AddSocket();
    void Event_Error(int code);
    void SendMessageToAllConnections(const QString& text);
    // Ends every live connection; remote control switched off must leave no
    // client in control.
    void CloseAllConnections();

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    static int ErrorCode(QAbstractSocket::SocketError error);
    void Forget(ClientSocket* connection);

    RemoteCartChanges changes_;
    QList<ClientSocket*> connections_;
};
