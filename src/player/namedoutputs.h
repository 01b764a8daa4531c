#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class OutputDevices;

// Keeps open the outputs that the loaded carts, playlists and timed lists
// name, so that the first play on a cart's or a list's own device is as
// quick as one on the default output, and lets those nothing names any more
// close. Looks again, once the current event is handled, whenever something
// loads, closes or is given a device, and when the devices change.
class NamedOutputs : public QObject {
    Q_OBJECT

public:
    // The device names the loaded carts and lists hold now ("" and names of
    // devices not listed play on the default output), and the objects whose
    // end changes them.
    struct Names {
        QStringList names;
        QList<QObject*> holders;
    };
    using Gather = std::function<Names()>;

    NamedOutputs(OutputDevices& devices, Gather gather, QObject* parent = nullptr);

    void Changed();
    // The action that Changed schedules.
    void Update();

private:
    OutputDevices& devices_;
    Gather gather_;
    bool scheduled_ = false;
};
