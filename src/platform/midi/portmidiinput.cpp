/*
 * Hides PortMidi's stream pointers behind int stream numbers held in a hash. Opening puts a stream
 * in the hash, polling and reading look it up, and closing takes it out. If the library failed to
 * start, ready_ stays false, so device queries report nothing and opening fails before PortMidi is
 * called.
 */
#include "platform/midi/portmidiinput.h"

#include <portmidi.h>

namespace {
// Returned for a stream number that is not open, so a caller holding a
// closed stream reads nothing instead of touching a freed PortMidi stream.
constexpr int badStream = pmBadPtr;
} // namespace

PortMidiInput::PortMidiInput() : ready_(Pm_Initialize() == pmNoError) {}

PortMidiInput::~PortMidiInput()
{
    // Streams must be closed while the library is still running, so this comes before
    // Pm_Terminate.
    for (void* stream : std::as_const(streams_))
        Pm_Close(stream);
    if (ready_)
        Pm_Terminate();
}

int PortMidiInput::countDevices()
{
    return ready_ ? Pm_CountDevices() : 0;
}

std::optional<MidiInput::Device> PortMidiInput::deviceInfo(int device)
{
    const PmDeviceInfo* info = ready_ ? Pm_GetDeviceInfo(device) : nullptr;
    if (!info)
        return std::nullopt;
    return Device{QString::fromUtf8(info->name ? info->name : ""), info->input != 0, info->output != 0};
}

int PortMidiInput::defaultInputDevice()
{
    return ready_ ? Pm_GetDefaultInputDeviceID() : pmNoDevice;
}

int PortMidiInput::openInput(int device, int bufferSize, int* stream)
{
    if (!ready_)
        return pmHostError;
    // PortMidi accepts any number here and reads the device table with it.
    const PmDeviceInfo* info = Pm_GetDeviceInfo(device);
    if (!info || !info->input)
        return pmInvalidDeviceId;
    PortMidiStream* opened = nullptr;
    const PmError result = Pm_OpenInput(&opened, device, nullptr, bufferSize, nullptr, nullptr);
    if (result != pmNoError)
        return result;
    *stream = nextStream_++;
    // Numbers count up from 1 and aren't reused after a close, so an old number can't reach a
    // newer stream.
    streams_.insert(*stream, opened);
    return 0;
}

int PortMidiInput::poll(int stream)
{
    void* opened = streams_.value(stream);
    return opened ? Pm_Poll(opened) : badStream;
}

int PortMidiInput::read(int stream, Event* event)
{
    void* opened = streams_.value(stream);
    if (!opened)
        return badStream;
    PmEvent buffer;
    const int count = Pm_Read(opened, &buffer, 1);
    // 0 means nothing waited and a negative count is PortMidi's error; both pass through with
    // *event untouched.
    if (count != 1)
        return count;
    *event = Event{Pm_MessageStatus(buffer.message), Pm_MessageData1(buffer.message), Pm_MessageData2(buffer.message),
                   buffer.timestamp};
    return 1;
}

void PortMidiInput::close(int stream)
{
    if (void* opened = streams_.take(stream))
        Pm_Close(opened);
}
