#pragma once

#include <QTimer>

class RemoteServer;

// The 250 ms sweep timer of the connections. One timer serves them all: a
// timer per connection would wake the program thousands of times a second
// with many clients. Its QObject parent is the server, so it goes with it.
class ClientSocketTimer : public QTimer {
    Q_OBJECT

public:
    explicit ClientSocketTimer(RemoteServer* parent);

    void Event_Action();
};
