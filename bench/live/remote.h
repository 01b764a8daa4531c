#pragma once

#include <QByteArray>
#include <QTcpSocket>

// A remote-control client of the program, as a studio's automation is one.
class Remote {
public:
    explicit Remote(quint16 port);
    // Connects and waits for the greeting.
    bool connect(int timeoutMs);
    void send(const QByteArray& bytes);
    // Reads until `mark` has come; what was read is kept for the last answer.
    bool readUntil(const QByteArray& mark, int timeoutMs);
    // Starts a cart, then asks for it to stop: how long (ms) the stop takes
    // to be answered by its notice, whatever window is in front; -1 if it is
    // not within `timeoutMs`. The cart must have a player.
    double stopAnswerMs(int rack, int cart, int timeoutMs);
    static QByteArray play(int rack, int cart);
    static QByteArray stopAll();
    // Carts that have a player, from a rack dump of the front rack when that
    // is rack `rackNumber` (0 to 49, as the dump numbers them); -1 while
    // another rack is in front.
    int readyCartsOfRack(int rackNumber);

private:
    quint16 port_;
    QTcpSocket socket_;
    QByteArray received_;
    QByteArray last_;
};

// A port nothing listens on now: the machine may run another copy of the program.
quint16 freePort();
