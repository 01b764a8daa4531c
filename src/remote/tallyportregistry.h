#pragma once

#include "platform/serial/seriallines.h"

#include <functional>
#include <memory>

// The tally port: none until the first opening, and a new,
// unopened object at each later opening. Tests give it a factory of fakes.
class TallyPortRegistry {
public:
    using Factory = std::function<std::unique_ptr<SerialLines>()>;

    static SerialLines* current();
    // Drops the current port and puts a new one from the factory in its place.
    static SerialLines& replaceWithNew();
    // The system's serial ports, asked afresh; the current port is left alone.
    static QStringList availablePorts();
    // An empty factory restores the real serial ports. Either way the current
    // port is dropped, as at a fresh start.
    static void setFactory(Factory factory);

private:
    struct State {
        Factory factory;
        std::unique_ptr<SerialLines> port;
    };
    static State& state();
};
