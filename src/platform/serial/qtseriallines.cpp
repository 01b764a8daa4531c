#include "platform/serial/qtseriallines.h"

#include <QSerialPortInfo>

QStringList QtSerialLines::availablePorts() const
{
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names << info.portName();
    return names;
}

bool QtSerialLines::open(const QString& portName)
{
    port_.close();
    port_.setPortName(portName);
    return port_.open(QIODevice::ReadWrite);
}

void QtSerialLines::setBaudRate(qint32 baud)
{
    if (port_.isOpen())
        port_.setBaudRate(baud);
}

void QtSerialLines::setDataBits(int bits)
{
    if (port_.isOpen())
        port_.setDataBits(static_cast<QSerialPort::DataBits>(bits));
}

void QtSerialLines::setDataTerminalReady(bool raised)
{
    if (port_.isOpen())
        port_.setDataTerminalReady(raised);
}

void QtSerialLines::setRequestToSend(bool raised)
{
    if (port_.isOpen())
        port_.setRequestToSend(raised);
}

// Qt has no reset of its own; clearing the buffers leaves the lines as set,
// which is all the tally relies on.
void QtSerialLines::reset()
{
    if (port_.isOpen())
        port_.clear();
}

void QtSerialLines::close()
{
    port_.close();
}
