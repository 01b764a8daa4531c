#include "remote/tallyportregistry.h"

#include "platform/serial/qtseriallines.h"

namespace {
std::unique_ptr<SerialLines> realPort() { return std::make_unique<QtSerialLines>(); }
} // namespace

TallyPortRegistry::State& TallyPortRegistry::state()
{
    static State s{realPort, nullptr};
    return s;
}

SerialLines* TallyPortRegistry::current() { return state().port.get(); }

SerialLines& TallyPortRegistry::replaceWithNew()
{
    state().port = state().factory();
    return *state().port;
}

QStringList TallyPortRegistry::availablePorts()
{
    return state().factory()->availablePorts();
}

void TallyPortRegistry::setFactory(Factory factory)
{
    state().port.reset();
    state().factory = factory ? std::move(factory) : Factory(realPort);
}
