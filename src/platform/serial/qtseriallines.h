#pragma once

#include "platform/serial/seriallines.h"

#include <QSerialPort>

// The serial lines of a QSerialPort. Flow control stays off: with hardware
// flow control Qt refuses to set RTS.
class QtSerialLines : public SerialLines {
public:
    QStringList availablePorts() const override;
    bool open(const QString& portName) override;
    void setBaudRate(qint32 baud) override;
    void setDataBits(int bits) override;
    void setDataTerminalReady(bool raised) override;
    void setRequestToSend(bool raised) override;
    void reset() override;
    void close() override;

private:
    QSerialPort port_;
};
