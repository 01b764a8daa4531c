#pragma once

#include "remote/remoteinputstatemachine.h"

#include <QByteArray>
#include <QTcpSocket>

class ClientSocketTimer;
class RemoteCartChanges;
class RemoteRackAccess;

// One remote-control connection: greets its client, takes the client's bytes
// apart into commands, and writes rack dumps, CART lines and, every 250 ms,
// the TIME lines of changed carts.
class ClientSocket : public QTcpSocket {
    Q_OBJECT

public:
    ClientSocket(RemoteCartChanges& changes, QObject* parent = nullptr);
    ~ClientSocket() override;

    // The command state machine (the connection's `state` and `stateBuf`).
    const RemoteInputStateMachine& inputState() const { return machine_; }
    ClientSocketTimer* tmr = nullptr;

    void Event_Connected();
    void Event_DataAvailable();
    void Event_Error();
    void SendRacksInfo();
    void InputCharStateMachine(char ch);
    void SendCartInfo(int rack, int cart);
    void SendCartTimeInfo(int rack, int cart);
    void PeriodicTimer();
    void SelectPreviousRack();
    void SelectNextRack();

signals:
    // The connection has ended; the server forgets it.
    void ended();

private:
    // Applies the chunk's first-byte command; false when the rest of the
    // chunk is not to reach the state machine.
    bool TakeFirstByteCommand(RemoteRackAccess& racks, char first);
    void ActOn(RemoteRackAccess& racks, const RemoteInputStateMachine::Action& action);
    QString PeerAddressText() const;

    RemoteCartChanges& changes_;
    RemoteInputStateMachine machine_;
    bool ended_ = false;
};
