#pragma once

#include "platform/serial/seriallines.h"

#include <QStringList>
#include <memory>

// Makes the serial tally's ports: a new, unopened object at each opening.
class TallyPortFactory {
public:
    virtual ~TallyPortFactory() = default;

    virtual std::unique_ptr<SerialLines> make() const = 0;
    // The system's serial ports, asked afresh of a new port.
    QStringList availablePorts() const { return make()->availablePorts(); }
};

// The ports of QSerialPort.
class QtTallyPortFactory : public TallyPortFactory {
public:
    std::unique_ptr<SerialLines> make() const override;
};

// The tally port: none until the first opening, and a new, unopened object at
// each later opening.
class TallyPortRegistry {
public:
    SerialLines* current() const { return port_.get(); }
    // Drops the current port and puts a new one from `factory` in its place.
    SerialLines& replaceWithNew(const TallyPortFactory& factory);

private:
    std::unique_ptr<SerialLines> port_;
};
