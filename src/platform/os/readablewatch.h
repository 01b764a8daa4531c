#pragma once

#include <QObject>
#include <QtGlobal>

class QSocketNotifier;

// Tells when any of many descriptors has bytes to read, or its peer has
// closed, through one descriptor of its own in the event loop: the event
// loop then polls one descriptor however many are watched.
//
// Each descriptor is told once; it is told again only after `rearm`, so that
// one whose bytes wait to be taken does not wake the loop over and over.
class ReadableWatch : public QObject {
    Q_OBJECT

public:
    explicit ReadableWatch(QObject* parent = nullptr);
    ~ReadableWatch() override;

    // Starts watching; false when the system offers no such watch.
    bool watch(qintptr descriptor);
    void rearm(qintptr descriptor);
    void unwatch(qintptr descriptor);

signals:
    void readable(qintptr descriptor);

private:
    void TakeEvents();

    int watchDescriptor_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};
