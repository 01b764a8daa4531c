/*
 * Talks to the program's remote-control port with blocking socket calls. Answers are taken by
 * readUntil, which cuts the stream after a mark: the text up to it goes to last_, the rest stays
 * in received_ for the next call. A connection must be made before anything is sent.
 */
#include "remote.h"

#include "clock.h"

#include <QElapsedTimer>
#include <QList>
#include <QTcpServer>
#include <QThread>

Remote::Remote(quint16 port) : port_(port) {}

bool Remote::connect(int timeoutMs)
{
    socket_.abort();
    socket_.connectToHost(QStringLiteral("127.0.0.1"), port_);
    if (!socket_.waitForConnected(timeoutMs))
        return false;
    return readUntil("Hello!", timeoutMs);
}

bool Remote::readUntil(const QByteArray& mark, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    // Text left from an earlier call is searched first, so a mark already there costs no wait.
    // Short waits let the time limit and a lost connection be noticed.
    while (!received_.contains(mark) && t.elapsed() < timeoutMs && socket_.state() == QAbstractSocket::ConnectedState) {
        socket_.waitForReadyRead(20);
        received_ += socket_.readAll();
    }
    const qsizetype at = received_.indexOf(mark);
    if (at < 0) {
        last_ = std::exchange(received_, {});
        return false;
    }
    last_ = received_.left(at + mark.size());
    received_ = received_.mid(at + mark.size());
    return true;
}

void Remote::send(const QByteArray& bytes)
{
    socket_.write(bytes);
    socket_.flush();
    socket_.waitForBytesWritten(1000);
}

double Remote::stopAnswerMs(int rack, int cart, int timeoutMs)
{
    send(play(rack, cart));
    QThread::msleep(20);
    // Drops what has come since the first press, so an older notice is not taken for the answer to
    // the second.
    socket_.readAll();
    received_.clear();
    const double asked = BenchClock::now();
    send(play(rack, cart));
    // The stop notice is the only line that is a colon alone.
    return readUntil(":\r", timeoutMs) ? BenchClock::now() - asked : -1;
}

QByteArray Remote::play(int rack, int cart)
{
    // Rack 2, cart 7 becomes the byte 2, then "2 7" and a carriage return.
    return "\x02" + QByteArray::number(rack) + ' ' + QByteArray::number(cart) + '\r';
}

QByteArray Remote::stopAll()
{
    return "\x1b";
}

int Remote::readyCartsOfRack(int rackNumber)
{
    send("\x01");
    readUntil("END ", 2000);
    // The END line's own rest comes with the next read; it names no cart.
    int ready = 0;
    bool named = false;
    for (const QByteArray& line : last_.split('\r')) {
        if (line.startsWith("RACK "))
            named = line.split(' ').value(1) == QByteArray::number(rackNumber);
        if (line.startsWith("CART ") && !line.trimmed().endsWith(" -"))
            ++ready;
    }
    return named ? ready : -1;
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::Any, 0);
    return probe.serverPort();
}
