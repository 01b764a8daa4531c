#pragma once

#include "platform/audio/audiodevice.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

class PulseSinkList;

// The audio output devices the engine can play to: the sound server's sinks,
// kept current as they come and go. The arrays are parallel; entry 0 is
// empty and stands for the default output, so a device menu's row number is
// an index into them. App keeps the one list as its child.
class OutputDevices : public QObject {
    Q_OBJECT

public:
    explicit OutputDevices(QObject* parent = nullptr);
    // Follows `sinks`, which it takes over, whatever the engine plays to.
    OutputDevices(PulseSinkList* sinks, QObject* parent);

    QVector<qint64> outputComponentIDs{0, 0};
    QStringList outputComponentNames{QString(), QString()};
    qint64 numOutputComponents = 0;
    QStringList outputComponentUIDs;

    // Builds the list afresh from the devices, in the server's order, and
    // keeps it current from then on. Waits for the server's first answer, at
    // most FirstAnswerTimeoutMs, so that start-up neither misses the devices
    // nor hangs on a server that does not answer.
    void FindOutputComponents();
    static constexpr int FirstAnswerTimeoutMs = 2000;

    // The device a name stands for; "" (the default output) for an empty
    // name or one not listed.
    QString UidOf(const QString& name) const;

signals:
    // The list was built again and differs from what it was.
    void outputComponentsChanged();

private:
    void Follow(PulseSinkList* sinks);
    void Build(const QList<AudioDevice>& devices);

    PulseSinkList* sinks_ = nullptr; // none while the engine plays offline
};
