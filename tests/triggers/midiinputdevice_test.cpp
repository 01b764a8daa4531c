/*
 * Follows the application as it picks, opens, reopens and drops its MIDI input, with a fake driver
 * that lists the devices and records opens, closes and polls. StartMIDI looks for the stored name
 * first and then falls back to the default; a successful open is confirmed in a small window, and
 * finding no device is reported as a message. MidiTimerAction is called by hand to see whether the
 * stream is read. Confirmations are top-level windows, so they have to be closed between starts or
 * the next count would include them.
 */
#include "prefs/tempmessagewindow.h"
#include "support/apptest.h"
#include "support/fakemidiinput.h"
#include "triggers/midiinputstream.h"
#include "triggers/midiswitch.h"
#include "triggers/triggerservices.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace {
const QString noDeviceText = QStringLiteral(
    "No MIDI Input Device could be found. If you do not wish to use a MIDI Input Device, please uncheck MIDI in "
    "the Velmora preferences.");

using Device = MidiInput::Device;

// One set of devices and the expected choice. The numbers in missingInfo, defaultInput and opened
// are positions in devices, counted from 0.
struct ChoiceCase {
    const char* name;
    QList<Device> devices;
    QList<int> missingInfo;
    int defaultInput;
    QString stored;
    int opened;
    QString confirmation;
};
} // namespace

class MidiInputDeviceTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The application uses this fake by address; it is a member of the fixture and so still
        // exists during TearDown.
        application->setMidiInput(&input);
    }
    void TearDown() override
    {
        closeConfirmations();
        AppTest::TearDown();
    }

    static QList<TempMessageWindow*> confirmations()
    {
        QList<TempMessageWindow*> windows;
        // The confirmations are found among the top-level widgets. Hidden ones are left out, since
        // a closed window may exist until its deletion is carried out.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<TempMessageWindow*>(widget); window && window->isVisible())
                windows << window;
        return windows;
    }
    static void closeConfirmations()
    {
        for (TempMessageWindow* window : confirmations())
            window->close();
        // Carries out queued deletions now, as no event loop runs between the steps of a test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    FakeMidiInput input;
};

TEST_F(MidiInputDeviceTest, StartChoosesTheFirstInputOfTheStoredNameElseTheDefault)
{
    // Each device is given as name, input and output. In the first row Keys at 0 has no input, so
    // the default 1 opens Pads; in the second, Keys at 1 wins although the default is 2. The row
    // with the empty name opens 1 and not the default 0, because an empty stored name is compared
    // like any other, and its confirmation has two spaces where the name would be.
    const ChoiceCase cases[] = {
        {"an output-only device of that name is skipped", {{"Keys", false, true}, {"Pads", true, false}}, {}, 1, "Keys", 1, "MIDI Input Device Pads Opened"},
        {"two inputs share the name: the lower number wins",
         {{"Out", false, true}, {"Keys", true, true}, {"Keys", true, false}},
         {},
         2,
         "Keys",
         1,
         "MIDI Input Device Keys Opened"},
        {"no stored name opens the default", {{"A", true, false}, {"B", true, false}}, {}, 1, "", 1, "MIDI Input Device B Opened"},
        {"no stored name matches an input with an empty name", {{"A", true, false}, {"", true, false}}, {}, 0, "", 1, "MIDI Input Device  Opened"},
        {"an unplugged device gives way to the default", {{"Pads", true, false}}, {}, 0, "Gone", 0, "MIDI Input Device Pads Opened"},
        {"a device without a description is passed over", {{"Keys", true, false}, {"Keys", true, false}}, {0}, 0, "Keys", 1, "MIDI Input Device Keys Opened"},
    };
    for (const ChoiceCase& c : cases) {
        input.devices = c.devices;
        input.missingInfo = c.missingInfo;
        input.defaultInput = c.defaultInput;
        // The application lives on from row to row, with the previous stream still in place, so
        // the record is emptied and must hold this row's single open.
        input.opens.clear();
        application->setPreference(&Preferences::prefsMidiDeviceName, c.stored);

        application->StartMIDI();

        // Ends the test on a wrong count, because the next lines read element 0.
        ASSERT_EQ(input.opens.size(), 1) << c.name;
        EXPECT_EQ(input.opens[0].device, c.opened) << c.name;
        EXPECT_EQ(input.opens[0].bufferSize, 100) << c.name;
        ASSERT_NE(application->theMIDIStream(), nullptr) << c.name;
        EXPECT_TRUE(application->theMIDIStream()->isOpen()) << c.name;
        // Falling back to the default must not overwrite the preference, so a device that is
        // plugged in again is found by its name.
        EXPECT_EQ(application->preferences().prefsMidiDeviceName, c.stored) << c.name << ": the stored name stays";
        const QList<TempMessageWindow*> shown = confirmations();
        ASSERT_EQ(shown.size(), 1) << c.name;
        EXPECT_EQ(shown[0]->MessageLabel->text(), c.confirmation) << c.name;
        EXPECT_EQ(shown[0]->size(), QSize(400, 100)) << c.name;
        EXPECT_EQ(shown[0]->CloseTimer->interval(), 2000) << c.name;
        EXPECT_TRUE(messages.shown.isEmpty()) << c.name;
        closeConfirmations();
    }
}

TEST_F(MidiInputDeviceTest, NoDeviceAtAllIsReportedAndOpensNothing)
{
    // The list is not empty, but its one device has no input, which counts as having none.
    input.devices = {{"Synth out", false, true}};
    application->StartMIDI();
    EXPECT_EQ(messages.shown, QStringList{noDeviceText});
    EXPECT_TRUE(input.opens.isEmpty());
    EXPECT_EQ(application->theMIDIStream(), nullptr);
    EXPECT_TRUE(confirmations().isEmpty());
}

TEST_F(MidiInputDeviceTest, NoDeviceLeavesTheEarlierStreamOpenAndInUse)
{
    input.devices = {{"Keys", true, false}};
    input.defaultInput = 0;
    application->StartMIDI();
    // Remembered to show that the second start leaves this very stream in place and does not put a
    // new one there.
    MidiInputStream* earlier = application->theMIDIStream();
    closeConfirmations();

    // Takes every device away and leaves no default, as if the keyboard had been unplugged after
    // the first start.
    input.devices.clear();
    input.defaultInput = -1;
    application->StartMIDI();

    EXPECT_EQ(messages.shown, QStringList{noDeviceText});
    EXPECT_EQ(application->theMIDIStream(), earlier);
    EXPECT_TRUE(earlier->isOpen());
    // The search for a device comes before the old stream is closed, so a start that finds nothing
    // costs no working input.
    EXPECT_TRUE(input.closes.isEmpty());
}

TEST_F(MidiInputDeviceTest, StartingAgainReopensTheSameDeviceAndConfirmsAgain)
{
    input.devices = {{"Keys", true, false}};
    input.defaultInput = 0;
    application->setPreference(&Preferences::prefsMidiDeviceName, QStringLiteral("Keys"));
    application->StartMIDI();
    closeConfirmations();

    application->StartMIDI();

    // Device 0 is closed once and opened twice, which leaves one open stream; two would mean that
    // the first had been left behind.
    EXPECT_EQ(input.closes, QList<int>{0}) << "the old stream is closed first";
    ASSERT_EQ(input.opens.size(), 2);
    EXPECT_EQ(input.opens[1].device, 0);
    EXPECT_EQ(input.openStreams.size(), 1);
    EXPECT_TRUE(application->theMIDIStream()->isOpen());
    EXPECT_EQ(confirmations().size(), 1);
}

TEST_F(MidiInputDeviceTest, AFailedOpenKeepsAnUnopenedStreamThatReadsNothing)
{
    input.devices = {{"Keys", true, false}};
    input.defaultInput = 0;
    // Makes the driver's open fail, although the device is listed and chosen as usual.
    input.openResult = -9999;
    // A note waits in the driver, so a stream that was read in spite of the failed open would show
    // it.
    input.queue(0, 0x90, 60, 100);

    application->StartMIDI();

    ASSERT_NE(application->theMIDIStream(), nullptr) << "the window retries only when a stream exists";
    EXPECT_FALSE(application->theMIDIStream()->isOpen());
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(confirmations().isEmpty());
    // The timer reaches the unopened stream but does not poll the driver: the count stays 0 and
    // the note is still waiting.
    application->MidiTimerAction();
    EXPECT_EQ(input.polls, 0);
    EXPECT_EQ(input.waiting(0), 1u);
}

TEST_F(MidiInputDeviceTest, NoConfirmationWhenTheOpenedDeviceHasNoDescription)
{
    input.devices = {{"Keys", true, false}};
    input.missingInfo = {0};
    // Opens the device by number, because StartMIDI passes over one without a description and
    // would not get this far.
    application->SetMIDIInput(0);
    ASSERT_NE(application->theMIDIStream(), nullptr);
    EXPECT_TRUE(application->theMIDIStream()->isOpen());
    EXPECT_TRUE(confirmations().isEmpty()) << "an untitled window would never close itself";
}

TEST_F(MidiInputDeviceTest, SwitchingMidiOffClosesAndDropsTheStream)
{
    input.devices = {{"Keys", true, false}};
    input.defaultInput = 0;
    application->StartMIDI();
    // Something to read is left waiting, so the poll count below does not stay 0 merely for lack
    // of input.
    input.queue(0, 0x90, 60, 100);

    StopMIDI(*application);

    EXPECT_EQ(application->theMIDIStream(), nullptr);
    EXPECT_EQ(input.closes, QList<int>{0});
    EXPECT_TRUE(input.openStreams.isEmpty());
    // A timer tick that comes after MIDI has been switched off must cope with there being no
    // stream.
    application->MidiTimerAction();
    EXPECT_EQ(input.polls, 0);
}
