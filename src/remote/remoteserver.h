#pragma once

#include "remote/remotecartchanges.h"
#include "remote/remoteinputturns.h"

#include <QList>
#include <QString>
#include <QTcpServer>
#include <QTimer>

class ClientSocket;
class ClientSocketTimer;

// The remote-control server: listens on `Port` on every interface and gives
// each accepted connection its own `ClientSocket`. Clients beyond
// `maxConnections` are closed at once, and a failure to accept (no open file
// left, say) pauses accepting for a second instead of for good.
class RemoteServer : public QTcpServer {
    Q_OBJECT

public:
    explicit RemoteServer(QObject* parent = nullptr);

    qint64 Port = 0;
    // The code of the last failure (errno values: EINVAL for a port outside
    // 1 to 65535, EADDRINUSE, EACCES, ...); 0 until one happens, never cleared.
    int myError = 0;
    // Clients take at most a quarter of the open files the system allows,
    // so that sound files, rack files and the program itself always find one.
    qint64 maxConnections = 0;

    // The live connections, in the order they were accepted.
    QList<ClientSocket*> ActiveConnections() const { return connections_; }
    void Listen();
    void StopListening();
    bool IsListening() const { return isListening(); }
    // Why the last Listen did not listen, as the operator reads it; empty
    // when it listens or was not asked to.
    QString ListenProblem() const { return listenProblem_; }
    QString LocalAddress() const;

    ClientSocket* Event_AddSocket();
    void Event_Error(int code);
    void SendMessageToAllConnections(const QByteArray& bytes);
    // Ends every live connection; remote control switched off must leave no
    // client in control.
    void CloseAllConnections();
    // The action of the timer that follows a failed accept.
    void ResumeAccepting();
    // The action of the timer that ends a burst of refused clients: the
    // first refusal of a burst has its line in the log, this one counts the rest.
    void ReportRefusals();
    // The 250 ms sweep: every connection's `PeriodicTimer`, in the order
    // they were accepted.
    void PeriodicTimer();
    // The action of the timer that follows the last of a run of ended
    // connections: what their buffers took goes back to the system instead of
    // staying resident in the heap.
    void ReleaseEndedConnections();
    static constexpr int releaseDelayMs = 1000;
    ClientSocketTimer* tmr = nullptr;

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    static int ErrorCode(QAbstractSocket::SocketError error);
    void FailToListen(int code, const QString& problem);
    void TakeAcceptError(QAbstractSocket::SocketError error);
    void Refuse(qintptr socketDescriptor);
    void Forget(ClientSocket* connection);

    RemoteCartChanges changes_;
    QTimer acceptRetry_;
    QTimer refusalReport_;
    QTimer releaseTimer_;
    qint64 refusedQuietly_ = 0;
    QString listenProblem_;
    QList<ClientSocket*> connections_;
    RemoteInputTurns turns_;
};
