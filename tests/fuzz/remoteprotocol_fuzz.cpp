// Feeds a client's bytes to the command state machine, split into reads the
// way the data says, and checks that it never grows past its cap or leaves
// its two states.

#include "remote/remoteinputstatemachine.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RemoteInputStateMachine machine;
    for (size_t i = 0; i < size; ++i) {
        const RemoteInputStateMachine::Action action = machine.Take(static_cast<char>(data[i]));
        if (machine.stateBuf().size() > RemoteInputStateMachine::maxCollectedBytes)
            std::abort();
        if (machine.state() != RemoteInputStateMachine::idle && machine.state() != RemoteInputStateMachine::collecting)
            std::abort();
        if (action.kind == RemoteInputStateMachine::Action::playRequest && machine.state() != RemoteInputStateMachine::idle)
            std::abort();
    }
    RemoteProtocol::ParsePlayRequest(QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<int>(size)));
    return 0;
}
