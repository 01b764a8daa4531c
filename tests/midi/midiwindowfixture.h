/*
 * Gives the MIDI window tests an App whose MIDI input is a scripted fake, and helpers to start
 * MIDI and to open or close the window. SetUp installs the fake before a test can start MIDI, and
 * TearDown removes leftover windows while the App they work with still stands.
 */
#pragma once

#include "midi/selectmididevicewindow.h"
#include "platform/ui/windowstack.h"
#include "prefs/tempmessagewindow.h"
#include "support/apptest.h"
#include "support/fakemidiinput.h"
#include "triggers/triggerservices.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>

// An App reading MIDI from scripted devices: device 0 an output only,
// devices 1 "Keys" and 2 "Pads" inputs, "Keys" the default input.
class MidiWindowTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        application->setMidiInput(&input);
        // Each entry is a name, whether it is an input and whether it is an output; its place in
        // the list is its device number.
        input.devices = {{"Out", false, true}, {"Keys", true, false}, {"Pads", true, false}};
        input.defaultInput = 1;
    }
    void TearDown() override
    {
        // Deleting one window may delete another in the list. A QPointer turns null then, and
        // deleting null does nothing.
        QList<QPointer<QWidget>> windows;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<TempMessageWindow*>(widget) || qobject_cast<SelectMIDIDeviceWindow*>(widget))
                windows << widget;
        for (const QPointer<QWidget>& window : windows)
            delete window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppTest::TearDown();
    }

    SelectMIDIDeviceWindow* open() { return SelectMIDIDeviceWindow::ShowShared(); }

    // MIDI on and the stream opened on "Keys", as at start-up.
    void startMidi()
    {
        application->setPreference(&Preferences::prefsMIDI, true);
        application->setPreference(&Preferences::prefsMidiDeviceName, QStringLiteral("Keys"));
        application->StartMIDI();
        // Forgets the opening made here, so that a test counts only the ones it causes itself.
        input.opens.clear();
    }

    static void closeLater(QWidget* window)
    {
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    FakeMidiInput input;
};
