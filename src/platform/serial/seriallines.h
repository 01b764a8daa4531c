#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// One serial port used for its control lines only: attached to a port by
// name, opened, given a speed and a word size, its DTR and RTS set, reset and
// closed. No data goes through it. Setting, resetting or closing a port that
// is not open does nothing.
class SerialLines {
public:
    virtual ~SerialLines() = default;

    // The operating system's serial ports by name, in its order, asked afresh.
    virtual QStringList availablePorts() const = 0;
    // Attaches to the named port and opens it; false when it cannot be opened.
    virtual bool open(const QString& portName) = 0;
    virtual void setBaudRate(qint32 baud) = 0;
    virtual void setDataBits(int bits) = 0;
    virtual void setDataTerminalReady(bool raised) = 0;
    virtual void setRequestToSend(bool raised) = 0;
    virtual void reset() = 0;
    virtual void close() = 0;
};
