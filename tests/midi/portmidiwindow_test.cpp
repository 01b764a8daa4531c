/*
 * Compares the window's device list with what PortMidiInput reports on the machine running the
 * test, inputs only and in device order. Both sides ask the same object.
 */
#include "midiwindowfixture.h"

#include "platform/midi/portmidiinput.h"

#include <QComboBox>
#include <QFileInfo>

// The machine's own MIDI inputs, where it has a sequencer, listed in order.
TEST_F(MidiWindowTest, TheMachinesInputDevicesAreListed)
{
    if (!QFileInfo::exists(QStringLiteral("/dev/snd/seq")))
        GTEST_SKIP() << "no ALSA sequencer on this machine";
    PortMidiInput machine;
    application->setMidiInput(&machine);
    QStringList inputs;
    for (int device = 0; device < machine.countDevices(); ++device)
        if (const auto info = machine.deviceInfo(device); info && info->input)
            inputs << info->name;
    SelectMIDIDeviceWindow* window = open();
    QStringList rows;
    for (int i = 0; i < window->MidiDevicePopup->count(); ++i)
        rows << window->MidiDevicePopup->itemText(i);
    EXPECT_EQ(rows, inputs);
    window->close();
    // The fake is put back before machine, a local, goes out of scope and leaves the App with a
    // dangling pointer.
    application->setMidiInput(&input);
}
