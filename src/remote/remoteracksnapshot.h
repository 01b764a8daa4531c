#pragma once

#include "remote/remotecartsnapshot.h"

#include <QString>
#include <QVector>

// The front rack as a rack dump describes it: its number, its window's title
// and its carts in slot order (empty slots left out).
struct RemoteRackSnapshot {
    int rackNum = 0;
    QString title;
    QVector<RemoteCartSnapshot> carts;
    QByteArray titleBytes; // the rack name as the rack file stored it
};
