/*
 * Opens a MIDI input and turns its messages into actions. StartMIDI chooses the device,
 * SetMIDIInput replaces the current stream with one on that device, and MidiTimerAction reads what
 * has arrived and acts on it. They share theMIDIStream_, which is null until a device has been
 * chosen and again after StopMIDI, so it is tested before each read.
 */
#include "app/app.h"

#include "platform/midi/midiinput.h"
#include "platform/ui/messageboxes.h"
#include "platform/volume/systemvolume.h"
#include "prefs/tempmessagewindow.h"
#include "rack/rackwindow.h"
#include "triggers/applicationmidiactions.h"
#include "triggers/midiinputstream.h"
#include "triggers/midiswitch.h"
#include "triggers/rackmidiactions.h"
#include "triggers/triggerservices.h"

namespace {
constexpr qint64 inputBufferSize = 100;
constexpr int confirmationPeriod = 2000;
constexpr int confirmationWidth = 400;
constexpr int confirmationHeight = 100;

void ShowOpenedConfirmation(MidiInput& input, qint64 deviceIndex)
{
    const std::optional<MidiInput::Device> device = input.deviceInfo(int(deviceIndex));
    // A message window without its text would never close itself.
    if (!device)
        return;
    auto* window = new TempMessageWindow;
    window->init(QStringLiteral("MIDI Input Device ") + device->name + QStringLiteral(" Opened"), confirmationPeriod,
                 confirmationWidth, confirmationHeight);
}

// Every rack window, hidden ones included, in rack order.
void SendMidiToAllRacks(App& app, const MidiMessage& message)
{
    for (qint64 i = 0; i < app.numRacks() && i < app.racks().size(); ++i)
        if (RackWindow* rack = app.racks()[i])
            RackMidiActions::DoMidiNote(*rack, message.data1, message.data2, message.channel);
}
} // namespace

void App::StartMIDI()
{
    MidiInput& input = midiInput();
    const int count = input.countDevices();
    for (int deviceIndex = 0; deviceIndex < count; ++deviceIndex) {
        const std::optional<MidiInput::Device> device = input.deviceInfo(deviceIndex);
        // The device is found by its stored name, and the first input bearing it wins; an output
        // of the same name is passed over. Without a match the default input is tried, and a
        // negative index from there ends in SetMIDIInput's message.
        if (device && device->input && device->name == preferences_.prefsMidiDeviceName) {
            SetMIDIInput(deviceIndex);
            return;
        }
    }
    SetMIDIInput(input.defaultInputDevice());
}

void App::SetMIDIInput(qint64 deviceIndex)
{
    if (deviceIndex < 0) {
        messages().Show(QStringLiteral("No MIDI Input Device could be found. If you do not wish to use a MIDI "
                                       "Input Device, please uncheck MIDI in the Velmora preferences."));
        return;
    }
    // This comes after the index check, so a negative index leaves a running stream alone, and
    // before the new stream is stored, which would overwrite the pointer to the old one.
    StopMIDI(*this);
    MidiInput& input = midiInput();
    theMIDIStream_ = new MidiInputStream(input, this);
    if (theMIDIStream_->OpenInput(deviceIndex, inputBufferSize) != 0)
        return;
    ShowOpenedConfirmation(input, deviceIndex);
}

void App::MidiTimerAction()
{
    if (cartEditorWindowOpen_ || !theMIDIStream_ || midiDeviceWindowOpen_)
        return;
    theMIDIStream_->ReadMessages([this](const MidiMessage& message) {
        const ApplicationMidiActions actions = ApplicationMidiActions::of(*this, message);
        // These tests are independent: one message may trigger several actions. Racks get a
        // message only when no application action took it.
        if (actions.nextRack)
            SelectNextRack();
        if (actions.previousRack)
            SelectPreviousRack();
        if (actions.rackVolume)
            TriggerServices::systemVolume().setVolume(*actions.rackVolume);
        if (!actions.taken())
            SendMidiToAllRacks(*this, message);
    });
}

void StopMIDI(App& app)
{
    // Deleting null does nothing, so this may be called with no stream open. The pointer is
    // cleared so that MidiTimerAction never reads from a deleted stream.
    delete app.theMIDIStream();
    app.setTheMIDIStream(nullptr);
}
