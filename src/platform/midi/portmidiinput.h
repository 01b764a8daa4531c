#pragma once

#include "platform/midi/midiinput.h"

#include <QHash>

// MIDI input through PortMidi, which reads the ALSA sequencer on Linux. The
// library is made ready once, when the object is created; its device list
// is the one it found then.
class PortMidiInput : public MidiInput {
public:
    PortMidiInput();
    ~PortMidiInput() override;
    PortMidiInput(const PortMidiInput&) = delete;
    PortMidiInput& operator=(const PortMidiInput&) = delete;

    int countDevices() override;
    std::optional<Device> deviceInfo(int device) override;
    int defaultInputDevice() override;
    int openInput(int device, int bufferSize, int* stream) override;
    int poll(int stream) override;
    int read(int stream, Event* event) override;
    void close(int stream) override;

private:
    bool ready_ = false;
    int nextStream_ = 1;
    QHash<int, void*> streams_;
};
