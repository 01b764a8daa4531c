/*
 * Stands in for the MIDI input with queues kept per device, while callers read by stream number.
 * Opening a stream records which device it belongs to, and polls and reads go through that record
 * to the device's queue. Events may therefore be queued before the device is opened, and unread
 * ones survive a close.
 */
#pragma once

#include "platform/midi/midiinput.h"

#include <QList>
#include <QMap>
#include <deque>

// Scripted devices and queued events. Events queued for a device are read
// from the stream opened on it; polls and reads can be told to fail.
class FakeMidiInput : public MidiInput {
public:
    struct Opened {
        int device = -1;
        int bufferSize = 0;
    };

    int countDevices() override { return int(devices.size()); }
    std::optional<Device> deviceInfo(int device) override
    {
        if (device < 0 || device >= devices.size() || missingInfo.contains(device))
            return std::nullopt;
        return devices[device];
    }
    int defaultInputDevice() override { return defaultInput; }

    int openInput(int device, int bufferSize, int* stream) override
    {
        opens << Opened{device, bufferSize};
        // A refused open is still recorded in opens, but leaves the caller's stream number
        // untouched and uses none up.
        if (openResult != 0)
            return openResult;
        *stream = nextStream++;
        openStreams.insert(*stream, device);
        return 0;
    }
    int poll(int stream) override
    {
        ++polls;
        // Tests whether a result was set, not its value: a set 0 reports nothing waiting even when
        // events are queued.
        if (pollResult)
            return *pollResult;
        return queued(stream).empty() ? 0 : 1;
    }
    int read(int stream, Event* event) override
    {
        ++reads;
        if (readResult)
            return *readResult;
        std::deque<Event>& events = queued(stream);
        if (events.empty())
            return 0;
        *event = events.front();
        events.pop_front();
        return 1;
    }
    void close(int stream) override
    {
        // Logs -1 for a stream that is not open, such as one closed twice.
        closes << openStreams.value(stream, -1);
        openStreams.remove(stream);
    }

    void queue(int device, int status, int data1, int data2)
    {
        events[device].push_back(Event{status, data1, data2, 0});
    }
    size_t waiting(int device) { return events[device].size(); }

    QList<Device> devices;
    QList<int> missingInfo;
    int defaultInput = -1;
    int openResult = 0;
    std::optional<int> pollResult;
    std::optional<int> readResult;

    QList<Opened> opens;
    QList<int> closes; // devices whose stream was closed
    QMap<int, int> openStreams; // stream -> device
    int polls = 0;
    int reads = 0;

private:
    // After queue(2, ...) and a first openInput on device 2, stream 1 leads to events[2]. An
    // unknown stream leads to the queue of device -1, empty unless a test fills it.
    std::deque<Event>& queued(int stream) { return events[openStreams.value(stream, -1)]; }

    QMap<int, std::deque<Event>> events;
    int nextStream = 1;
};
