#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// MIDI input devices of the machine. Devices are numbered from 0 to
// countDevices() - 1, inputs and outputs together; an open input is named
// by the stream number openInput() gives back.
class MidiInput {
public:
    struct Device {
        QString name;
        bool input = false;
        bool output = false;
    };

    // One short message; the status byte carries the message type and channel.
    struct Event {
        int status = 0;
        int data1 = 0;
        int data2 = 0;
        qint32 timestamp = 0;
    };

    virtual ~MidiInput() = default;

    virtual int countDevices() = 0;
    // Nothing for a number outside the list.
    virtual std::optional<Device> deviceInfo(int device) = 0;
    // Below 0 when the machine has no input device.
    virtual int defaultInputDevice() = 0;

    // 0 on success, with *stream set; any other value is a failure and
    // leaves *stream untouched.
    virtual int openInput(int device, int bufferSize, int* stream) = 0;
    // Above 0 when events wait, 0 when none, below 0 on an error.
    virtual int poll(int stream) = 0;
    // 1 when an event was read into *event, 0 when none waited, below 0 on an error.
    virtual int read(int stream, Event* event) = 0;
    virtual void close(int stream) = 0;
};
