#pragma once

#include <QObject>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

// The audio output devices, listed once at start-up. The arrays are parallel;
// entry 0 is empty and stands for the default output, so a device menu's row
// number is an index into them. App keeps the one list as its child.
class MyOutputDevicesClass : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    QVector<qint64> outputComponentIDs{0, 0};
    QStringList outputComponentNames{QString(), QString()};
    qint64 numOutputComponents = 0;
    QStringList outputComponentUIDs;

    // Builds the list afresh from the sound server's devices, in its order.
    void FindOutputComponents();
};
