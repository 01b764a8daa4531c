#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

// Writes to the log, once per burst, that the sound server ran out of our
// audio. The server reports underflows on its real-time thread, which only
// counts them; they are looked at here, on the GUI thread.
class UnderflowWatch : public QObject {
    Q_OBJECT

public:
    // The underflows reported so far; the engine's count unless given.
    using Count = std::function<quint64()>;

    explicit UnderflowWatch(QObject* parent = nullptr);
    UnderflowWatch(Count count, QObject* parent);

    // The timer's action: a look that finds new underflows after one that
    // found none starts a burst and writes its line.
    void Look();

    static constexpr int lookMs = 1000;

private:
    Count count_;
    quint64 seen_ = 0;
    bool inBurst_ = false;
    QTimer timer_;
};
