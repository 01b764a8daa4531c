#pragma once

#include "triggers/midimessage.h"

#include <QObject>
#include <functional>

class MidiInput;

// The application's one MIDI input stream. It exists, unopened, after an
// open that failed; such a stream reads as empty.
class MidiInputStream : public QObject {
    Q_OBJECT

public:
    // Events the MIDI timer and the learn windows handle in one tick at most,
    // so that a device flooding the stream cannot hold the event loop.
    static constexpr int maxEventsPerTick = 1024;

    explicit MidiInputStream(MidiInput& input, QObject* parent = nullptr);
    ~MidiInputStream() override;

    // 0 on success; anything else leaves the stream unopened.
    qint64 OpenInput(qint64 deviceID, qint64 bufferSize);
    void Close();
    bool isOpen() const { return stream_ >= 0; }

    // Above 0 when events wait; 0 when none wait or the stream is not open.
    qint64 Poll();
    // 1 when an event was read into event.
    qint64 Read(MidiInput::Event& event);

    // Reads what waits, up to maxEventsPerTick events, and hands on each
    // note-on and control change in the order they came. Stops at the first
    // poll that finds nothing or fails and at the first read that fails, so
    // an error never keeps the caller looping.
    void ReadMessages(const std::function<void(const MidiMessage&)>& handle);

private:
    MidiInput& input_;
    int stream_ = -1;
};
