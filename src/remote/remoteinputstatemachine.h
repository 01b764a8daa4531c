#pragma once

#include "remote/remoteprotocol.h"

#include <QByteArray>
#include <QtGlobal>

// The per-connection command state machine: takes a client's bytes one at a
// time, across reads, and says what each one asks for.
class RemoteInputStateMachine {
public:
    // A play request never needs more than "49 74" and CR; anything past this
    // is dropped so that a client that never sends CR cannot grow memory.
    static constexpr int maxCollectedBytes = 64;

    enum State { idle = 0, collecting = 1 };

    struct Action {
        enum Kind { none, rackDump, playRequest, keyPress };
        Kind kind = none;
        RemotePlayRequest request; // for playRequest
        char key = 0; // for keyPress
    };

    Action Take(char byte);

    State state() const { return state_; }
    // Collected since the 0x02 that opened the current request; a finished
    // request is kept, final CR included, until the next 0x02.
    const QByteArray& stateBuf() const { return stateBuf_; }

private:
    Action TakeIdle(char byte);
    Action TakeCollected(char byte);

    State state_ = idle;
    QByteArray stateBuf_;
};
