/*
 * Sorts a client's bytes into dump requests, key presses and play requests, keeping a
 * half-received request between calls.
 */
#include "remote/remoteinputstatemachine.h"

namespace {
constexpr char rackDumpByte = 0x01;
constexpr char playRequestByte = 0x02;
} // namespace

RemoteInputStateMachine::Action RemoteInputStateMachine::Take(char byte)
{
    return state_ == idle ? TakeIdle(byte) : TakeCollected(byte);
}

RemoteInputStateMachine::Action RemoteInputStateMachine::TakeIdle(char byte)
{
    // Only an idle machine treats 0x01 and 0x02 as commands; inside a request they are collected
    // like other bytes.
    if (byte == rackDumpByte)
        return {Action::rackDump, {}, 0};
    if (byte == playRequestByte) {
        stateBuf_.clear();
        state_ = collecting;
        return {};
    }
    return {Action::keyPress, {}, byte};
}

RemoteInputStateMachine::Action RemoteInputStateMachine::TakeCollected(char byte)
{
    if (stateBuf_.size() < maxCollectedBytes)
        stateBuf_.append(byte);
    // Tested even when the buffer is full, so an overlong request still ends at its CR.
    if (byte != RemoteProtocol::CR)
        return {};
    state_ = idle;
    return {Action::playRequest, RemoteProtocol::ParsePlayRequest(stateBuf_), 0};
}
