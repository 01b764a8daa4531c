/*
 * Wraps one input stream of a MidiInput, identified by a number that is -1 while nothing is open.
 * OpenInput obtains the number, ReadMessages drains waiting events through Poll and Read, and
 * Close gives the number back. The MidiInput is held by reference and must outlive this object,
 * whose destructor may still close through it.
 */
#include "triggers/midiinputstream.h"

#include <QPointer>
#include <limits>

MidiInputStream::MidiInputStream(MidiInput& input, QObject* parent) : QObject(parent), input_(input) {}

MidiInputStream::~MidiInputStream()
{
    Close();
}

qint64 MidiInputStream::OpenInput(qint64 deviceID, qint64 bufferSize)
{
    // Closing comes first, so a refused or failed open also ends the earlier stream. The range
    // checks protect the narrowing to int below.
    Close();
    if (deviceID < 0 || deviceID > std::numeric_limits<int>::max() || bufferSize < 1
        || bufferSize > std::numeric_limits<int>::max())
        return -1;
    int opened = -1;
    const int result = input_.openInput(int(deviceID), int(bufferSize), &opened);
    if (result == 0)
        stream_ = opened;
    return result;
}

void MidiInputStream::Close()
{
    if (!isOpen())
        return;
    input_.close(stream_);
    stream_ = -1;
}

qint64 MidiInputStream::Poll()
{
    return isOpen() ? input_.poll(stream_) : 0;
}

qint64 MidiInputStream::Read(MidiInput::Event& event)
{
    return isOpen() ? input_.read(stream_, &event) : 0;
}

void MidiInputStream::ReadMessages(const std::function<void(const MidiMessage&)>& handle)
{
    // An action may run a dialog whose own loop replaces the application's
    // stream; this one must then stop reading before it touches itself.
    const QPointer<MidiInputStream> alive(this);
    for (int read = 0; read < maxEventsPerTick && Poll() > 0; ++read) {
        MidiInput::Event event;
        if (Read(event) != 1)
            return;
        if (const std::optional<MidiMessage> message = MidiMessage::decode(event))
            handle(*message);
        if (!alive)
            return;
    }
}
