#pragma once

#include <QTimer>

// The application's MIDI timer: every 100 ms it reads the MIDI input.
class MidiInputPoll : public QTimer {
    Q_OBJECT

public:
    static constexpr int period = 100;

    explicit MidiInputPoll(QObject* parent = nullptr);

    void Event_Action();
};
