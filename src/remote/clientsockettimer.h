#pragma once

#include <QTimer>

class ClientSocket;

// A connection's 250 ms sweep timer. Its QObject parent is the connection it
// serves, so it goes with the connection.
class ClientSocketTimer : public QTimer {
    Q_OBJECT

public:
    explicit ClientSocketTimer(ClientSocket* parent);

    void Event_Action();
};
