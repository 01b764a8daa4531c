#pragma once

#include "remote/remoteinputstatemachine.h"
#include "remote/remoteinputturns.h"

#include <QByteArray>
#include <QTcpSocket>

class QHostAddress;
class RemoteCartChanges;
class RemoteRackAccess;

// One remote-control connection: greets its client, takes the client's bytes
// apart into commands, and writes rack dumps, CART lines and, every 250 ms,
// the TIME lines of changed carts.
//
// A client cannot hold up the program nor another client: a chunk is at most
// 64 KiB, its bytes are taken in the turns `RemoteInputTurns` gives, the
// socket holds at most one chunk more, so that a flooding client is held back
// by TCP itself, a dump asked for while an earlier one still waits to go out
// is written once when that one has gone, and a client that lets more than
// 1 MiB of output pile up unread is closed.
class ClientSocket : public QTcpSocket, public RemoteInputTurns::Taker {
    Q_OBJECT

public:
    static constexpr qint64 maxUnsentBytes = 1024 * 1024;
    static constexpr qint64 maxChunkBytes = 64 * 1024;

    ClientSocket(RemoteCartChanges& changes, RemoteInputTurns& turns, QObject* parent = nullptr);
    ~ClientSocket() override;

    // The command state machine (the connection's `state` and `stateBuf`).
    const RemoteInputStateMachine& inputState() const { return machine_; }

    void Event_Connected();
    void Event_DataAvailable();
    void Event_Error();
    void SendRacksInfo();
    void InputCharStateMachine(char ch);
    void SendCartInfo(int rack, int cart);
    // This connection's part of the server's 250 ms sweep.
    void PeriodicTimer();
    void SelectPreviousRack();
    void SelectNextRack();

    // Every write to the client goes through here or `Queue`, so that one
    // whose unsent output passes `maxUnsentBytes` is closed, with a line in
    // the log. Send hands the bytes to the system at once where it can.
    void Send(const QByteArray& bytes);

    // The connection's turn at its bytes: the chunk's first-byte command when
    // a chunk begins, then its bytes through the state machine.
    bool TakeTurn(const QDeadlineTimer& until, qsizetype maxBytes) override;

    // An address as the remote port window and the log show it.
    static QString AddressText(const QHostAddress& address);

signals:
    // The connection has ended; the server forgets it.
    void ended();

private:
    // Applies the chunk's first-byte command; false when the rest of the
    // chunk is not to reach the state machine.
    bool TakeFirstByteCommand(RemoteRackAccess& racks, char first);
    // Reads the next chunk and applies its first byte; false when none waits.
    bool BeginChunk();
    // Bytes that go out from the event loop, after any already waiting.
    void Queue(const char* data, qint64 size);
    void ActOn(RemoteRackAccess& racks, const RemoteInputStateMachine::Action& action);
    bool DumpQueued() const;
    void TakeBytesWritten(qint64 count);
    void CloseForUnsentOutput();

    RemoteCartChanges& changes_;
    RemoteInputTurns& turns_;
    RemoteInputStateMachine machine_;
    bool ended_ = false;
    QByteArray chunk_;
    qsizetype taken_ = 0;
    qint64 unsentDumpBytes_ = 0; // output up to the end of the last dump not yet handed to the system
    bool dumpWanted_ = false;
};
