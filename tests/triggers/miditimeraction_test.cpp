/*
 * Feeds scripted MIDI events to the application and checks which ones it takes for itself and
 * which go on to the racks' carts. The decoding tests hand single messages straight to
 * ApplicationMidiActions; the others queue events on a fake input, call MidiTimerAction by hand
 * and read the result from play counts, recorded volume writes and the fake's poll and read
 * counters. All of them start from the key bindings made in SetUp, and several rebind keys
 * afterwards, which takes effect without starting MIDI again.
 */
#include "prefs/tempmessagewindow.h"
#include "support/fakemidiinput.h"
#include "support/fakesystemvolume.h"
#include "support/rackfixture.h"
#include "triggers/applicationmidiactions.h"
#include "triggers/midiinputpoll.h"
#include "triggers/midiinputstream.h"
#include "triggers/midiswitch.h"
#include "triggers/triggerservices.h"

#include <QApplication>

namespace {
// One decoded message and the actions expected from it. An empty volume means that no volume
// action is asked for, which differs from 0.0, a request for silence.
struct ActionCase {
    const char* name;
    int status, data1, data2;
    bool next, previous;
    std::optional<double> volume;
};
} // namespace

// Rack 0 in front and rack 2 hidden, each with a counting cart on note 60:
// a cart without a sound file counts every start it is asked for.
class MidiTimerActionTest : public RackTest {
protected:
    void SetUp() override
    {
        RackTest::SetUp();
        // The fake input goes in before StartMIDI, so the stream opened there is the fake's and
        // the queued events are what a tick reads.
        application->setMidiInput(&input);
        previousVolume_ = &TriggerServices::systemVolume();
        TriggerServices::setSystemVolume(&volume);
        for (int index : {0, 2}) {
            RackWindow* rack = openLoadedRack(index);
            // Keys are stored as 1000 plus the note or controller number, so 1060 answers data
            // byte 60. Channel -1 answers every channel.
            rack->cart(0)->MidiNote = 1060;
            rack->cart(0)->MidiNoteChannel = -1;
        }
        application->racks()[2]->hide();
        input.devices = {{"Keys", true, false}};
        input.defaultInput = 0;
        application->setPreference(&Preferences::midiNoteNextRack, 1036);
        // For an application key -999 as the channel means any channel, just as -1 does for the
        // volume key below. The 0 for the previous rack is a real channel, the one that status
        // 0x90 carries.
        application->setPreference(&Preferences::midiNoteNextRackCh, -999);
        application->setPreference(&Preferences::midiNotePreviousRack, 1037);
        application->setPreference(&Preferences::midiNotePreviousRackCh, 0);
        application->setPreference(&Preferences::midiNoteRackVolume, 1007);
        application->setPreference(&Preferences::midiNoteRackVolumeCh, -1);
        application->StartMIDI();
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<TempMessageWindow*>(widget))
                widget->close();
    }
    void TearDown() override
    {
        // The racks and the application are torn down while the fake volume is still installed;
        // the earlier one comes back last, before the fake dies with the fixture.
        RackTest::TearDown();
        TriggerServices::setSystemVolume(previousVolume_);
    }

    // The events on note 60 that reached rack `index`.
    qint64 received(int index) const { return application->racks()[index]->cart(0)->numTimesPlayed; }

    void queueNotes(int count)
    {
        // Velocities run from 1 to 127 and start over: i = 126 gives 127, i = 127 gives 1. Zero
        // has to be avoided because a note-on with velocity 0 counts as a note-off.
        for (int i = 0; i < count; ++i)
            input.queue(0, 0x90, 60, i % 127 + 1);
    }

    FakeMidiInput input;
    FakeSystemVolume volume;
    SystemVolume* previousVolume_ = nullptr;
};

TEST_F(MidiTimerActionTest, ApplicationKeysSwitchRacksAndSetTheVolume)
{
    // The low half of the status byte is the channel, so 0x9A is a note-on on channel 10, counted
    // from 0. Rack switches need a second data byte above 0, while the volume takes any value and
    // divides it by 127: 64 becomes about 0.504.
    const ActionCase cases[] = {
        {"next rack on any channel", 0x9A, 36, 64, true, false, {}},
        {"a controller at 0 never switches racks", 0xB0, 36, 0, false, false, {}},
        {"a controller at 1 switches", 0xB0, 36, 1, true, false, {}},
        {"a note-on with velocity 0 never switches", 0x90, 36, 0, false, false, {}},
        {"previous rack on its channel", 0x90, 37, 5, false, true, {}},
        {"previous rack on another channel", 0x91, 37, 5, false, false, {}},
        {"rack volume at the top", 0xB3, 7, 127, false, false, 1.0},
        {"rack volume at rest", 0xB3, 7, 0, false, false, 0.0},
        {"rack volume halfway", 0x90, 7, 64, false, false, 64.0 / 127.0},
        {"an unrelated note", 0x90, 60, 100, false, false, {}},
    };
    for (const ActionCase& c : cases) {
        const ApplicationMidiActions actions =
            ApplicationMidiActions::of(*application, *MidiMessage::decode({c.status, c.data1, c.data2, 0}));
        EXPECT_EQ(actions.nextRack, c.next) << c.name;
        EXPECT_EQ(actions.previousRack, c.previous) << c.name;
        EXPECT_EQ(actions.rackVolume, c.volume) << c.name;
        // The optional is tested for having a value, not for being nonzero, so a volume of 0.0
        // still counts as taken.
        EXPECT_EQ(actions.taken(), c.next || c.previous || c.volume) << c.name;
    }
}

TEST_F(MidiTimerActionTest, OneEventCanTakeEveryActionOnItsKey)
{
    // All three actions now share number 36. Their channels are any, 0 and any, so a note-on on
    // channel 0 satisfies each of them.
    application->setPreference(&Preferences::midiNotePreviousRack, 1036);
    application->setPreference(&Preferences::midiNoteRackVolume, 1036);
    const ApplicationMidiActions actions = ApplicationMidiActions::of(*application,
                                                                      *MidiMessage::decode({0x90, 36, 127, 0}));
    EXPECT_TRUE(actions.nextRack);
    EXPECT_TRUE(actions.previousRack);
    EXPECT_EQ(actions.rackVolume, 1.0);
}

TEST_F(MidiTimerActionTest, UnsetKeysNeverMatch)
{
    // Neither -999 nor 0 is a usable key: number 0 itself would be stored as 1000. The previous
    // rack's channel is 0 and the event below is on channel 0, so it is the key alone that
    // prevents the match.
    application->setPreference(&Preferences::midiNoteNextRack, -999);
    application->setPreference(&Preferences::midiNotePreviousRack, 0);
    application->setPreference(&Preferences::midiNoteRackVolume, -999);
    for (int number : {0, 127}) {
        const ApplicationMidiActions actions = ApplicationMidiActions::of(*application,
                                                                          *MidiMessage::decode({0xB0, number, 100, 0}));
        EXPECT_FALSE(actions.taken()) << number;
    }
}

TEST_F(MidiTimerActionTest, EventsNoActionTookReachEveryRackWindowHiddenOnesIncluded)
{
    // Carts on the application's keys: an event reaching the racks starts them.
    for (int index : {0, 2}) {
        CartClass& onNextRack = *application->racks()[index]->cart(1);
        onNextRack.MidiNote = 1036, onNextRack.MidiNoteChannel = -1;
        CartClass& onRackVolume = *application->racks()[index]->cart(2);
        onRackVolume.MidiNote = 1007, onRackVolume.MidiNoteChannel = -1;
    }
    input.queue(0, 0x90, 60, 100); // to the racks
    input.queue(0, 0xB3, 7, 127); // rack volume: taken
    input.queue(0, 0x80, 60, 100); // note-off: dropped
    input.queue(0, 0x95, 36, 100); // next rack: taken
    input.queue(0, 0xB5, 60, 5); // to the racks
    input.queue(0, 0x92, 7, 0); // velocity 0 on rack volume: silent, taken

    application->MidiTimerAction();

    // Two of the six events concern note 60 with a sounding value, one on channel 0 and one on
    // channel 5, and both racks count both. Carts 1 and 2 stay at 0 because the application took
    // the events on their notes.
    for (int index : {0, 2}) {
        EXPECT_EQ(received(index), 2) << "rack " << index;
        EXPECT_EQ(application->racks()[index]->cart(1)->numTimesPlayed, 0) << "rack " << index;
        EXPECT_EQ(application->racks()[index]->cart(2)->numTimesPlayed, 0) << "rack " << index;
    }
    EXPECT_EQ(volume.writes, (std::vector<double>{1.0, 0.0}));
    EXPECT_EQ(input.waiting(0), 0u);
}

TEST_F(MidiTimerActionTest, WindowsThatLearnKeysLeaveTheEventsInTheStream)
{
    input.queue(0, 0x90, 60, 100);
    // Each flag is raised alone, so either one is enough to hold back the tick.
    for (void (App::*markOpen)(bool) : {&App::setCartEditorWindowOpen, &App::setMidiDeviceWindowOpen}) {
        (application.get()->*markOpen)(true);
        application->MidiTimerAction();
        (application.get()->*markOpen)(false);
    }
    // The tick stops before it even polls, which keeps the event queued for the window that is
    // learning a key.
    EXPECT_EQ(input.polls, 0);
    EXPECT_EQ(received(0), 0);

    application->MidiTimerAction();
    EXPECT_EQ(received(0), 1) << "the first tick after the flag clears handles the event";
}

TEST_F(MidiTimerActionTest, ATickReadsAtMost1024Events)
{
    // 1500 events need two ticks: 1024 in the first and the remaining 476 in the second. The limit
    // postpones events but loses none.
    queueNotes(1500);
    application->MidiTimerAction();
    EXPECT_EQ(received(0), 1024);
    application->MidiTimerAction();
    EXPECT_EQ(received(0), 1500);
}

TEST_F(MidiTimerActionTest, AFailingPollOrReadEndsTheTick)
{
    queueNotes(3);
    // A negative poll result is an error, and the tick gives up before reading.
    input.pollResult = -10000;
    application->MidiTimerAction();
    EXPECT_EQ(input.polls, 1);
    EXPECT_EQ(input.reads, 0);

    input.pollResult = 1;
    input.readResult = 0;
    application->MidiTimerAction();
    EXPECT_EQ(input.reads, 1) << "a poll that keeps saying yes with nothing to read must not hang";

    input.pollResult.reset();
    // Now the read fails. The counter goes from 1 to 2, a single attempt in this tick, and none of
    // the three queued notes has reached the cart.
    input.readResult = -10001;
    application->MidiTimerAction();
    EXPECT_EQ(input.reads, 2);
    EXPECT_EQ(received(0), 0);
}

TEST_F(MidiTimerActionTest, WithoutAStreamTheTickReturnsAtOnce)
{
    StopMIDI(*application);
    queueNotes(1);
    application->MidiTimerAction();
    EXPECT_EQ(input.polls, 0);
}

TEST_F(MidiTimerActionTest, TheTimerTicksEvery100msIntoTheApplication)
{
    MidiInputPoll timer;
    EXPECT_EQ(timer.interval(), 100);
    EXPECT_FALSE(timer.isSingleShot());
    queueNotes(2);
    // The handler is called directly, so the test needs neither an event loop nor a wait of 100
    // ms.
    timer.Event_Action();
    EXPECT_EQ(received(0), 2);
}
