#include "prefs/tempmessagewindow.h"
#include "support/apptest.h"
#include "support/fakemidiinput.h"
#include "support/fakesystemvolume.h"
#include "triggers/applicationmidiactions.h"
#include "triggers/midiinputstream.h"
#include "triggers/miditimerclass.h"
#include "triggers/triggerservices.h"

#include <QApplication>

namespace {
struct ActionCase {
    const char* name;
    int status, data1, data2;
    bool next, previous;
    std::optional<double> volume;
};

struct Received {
    qint64 data1, data2, channel;
    bool operator==(const Received&) const = default;
};
}

class MidiTimerActionTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        TriggerServices::setMidiInput(&input);
        TriggerServices::setRackMidiHandler(
            [this](const MidiMessage& m) { racks.push_back({m.data1, m.data2, m.channel}); });
        TriggerServices::setSystemVolume(&volume);
        input.devices = {{"Keys", true, false}};
        input.defaultInput = 0;
        application->midiNoteNextRack = 1036, application->midiNoteNextRackCh = -999;
        application->midiNotePreviousRack = 1037, application->midiNotePreviousRackCh = 0;
        application->midiNoteRackVolume = 1007, application->midiNoteRackVolumeCh = -1;
        application->StartMIDI();
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<TempMessageWindow*>(widget))
                widget->close();
    }
    void TearDown() override
    {
        AppTest::TearDown();
        TriggerServices::setMidiInput(nullptr);
        TriggerServices::setRackMidiHandler({});
        TriggerServices::setSystemVolume(nullptr);
    }

    void queueNotes(int count)
    {
        for (int i = 0; i < count; ++i)
            input.queue(0, 0x90, 60, i % 127 + 1);
    }

    FakeMidiInput input;
    std::vector<Received> racks;
    FakeSystemVolume volume;
};

TEST_F(MidiTimerActionTest, ApplicationKeysSwitchRacksAndSetTheVolume)
{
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
        EXPECT_EQ(actions.taken(), c.next || c.previous || c.volume) << c.name;
    }
}

TEST_F(MidiTimerActionTest, OneEventCanTakeEveryActionOnItsKey)
{
    application->midiNotePreviousRack = 1036;
    application->midiNoteRackVolume = 1036;
    const ApplicationMidiActions actions =
        ApplicationMidiActions::of(*application, *MidiMessage::decode({0x90, 36, 127, 0}));
    EXPECT_TRUE(actions.nextRack);
    EXPECT_TRUE(actions.previousRack);
    EXPECT_EQ(actions.rackVolume, 1.0);
}

TEST_F(MidiTimerActionTest, UnsetKeysNeverMatch)
{
    application->midiNoteNextRack = -999;
    application->midiNotePreviousRack = 0;
    application->midiNoteRackVolume = -999;
    for (int number : {0, 127}) {
        const ApplicationMidiActions actions =
            ApplicationMidiActions::of(*application, *MidiMessage::decode({0xB0, number, 100, 0}));
        EXPECT_FALSE(actions.taken()) << number;
    }
}

TEST_F(MidiTimerActionTest, EventsNoActionTookReachTheRacksInOrder)
{
    input.queue(0, 0x90, 60, 100); // to the racks
    input.queue(0, 0xB3, 7, 127);  // rack volume: taken
    input.queue(0, 0x80, 60, 0);   // note-off: dropped
    input.queue(0, 0xB0, 36, 0);   // next rack at 0: to the racks
    input.queue(0, 0x95, 61, 0);   // velocity 0: to the racks
    input.queue(0, 0x92, 7, 0);    // velocity 0 on rack volume: silent, taken

    application->MidiTimerAction();

    EXPECT_EQ(racks, (std::vector<Received>{{60, 100, 0}, {36, 0, 0}, {61, 0, 5}}));
    EXPECT_EQ(volume.writes, (std::vector<double>{1.0, 0.0}));
    EXPECT_EQ(input.waiting(0), 0u);
}

TEST_F(MidiTimerActionTest, WindowsThatLearnKeysLeaveTheEventsInTheStream)
{
    input.queue(0, 0x90, 60, 100);
    for (bool* flag : {&application->cartEditorWindowOpen, &application->midiDeviceWindowOpen}) {
        *flag = true;
        application->MidiTimerAction();
        *flag = false;
    }
    EXPECT_EQ(input.polls, 0);
    EXPECT_TRUE(racks.empty());

    application->MidiTimerAction();
    EXPECT_EQ(racks.size(), 1u) << "the first tick after the flag clears handles the event";
}

TEST_F(MidiTimerActionTest, ATickReadsAtMost1024Events)
{
    queueNotes(1500);
    application->MidiTimerAction();
    EXPECT_EQ(racks.size(), 1024u);
    application->MidiTimerAction();
    EXPECT_EQ(racks.size(), 1500u);
}

TEST_F(MidiTimerActionTest, AFailingPollOrReadEndsTheTick)
{
    queueNotes(3);
    input.pollResult = -10000;
    application->MidiTimerAction();
    EXPECT_EQ(input.polls, 1);
    EXPECT_EQ(input.reads, 0);

    input.pollResult = 1;
    input.readResult = 0;
    application->MidiTimerAction();
    EXPECT_EQ(input.reads, 1) << "a poll that keeps saying yes with nothing to read must not hang";

    input.pollResult.reset();
    input.readResult = -10001;
    application->MidiTimerAction();
    EXPECT_EQ(input.reads, 2);
    EXPECT_TRUE(racks.empty());
}

TEST_F(MidiTimerActionTest, WithoutAStreamTheTickReturnsAtOnce)
{
    restartApp();
    queueNotes(1);
    application->MidiTimerAction();
    EXPECT_EQ(input.polls, 0);
}

TEST_F(MidiTimerActionTest, TheTimerTicksEvery100msIntoTheApplication)
{
    MidiTimerClass timer;
    EXPECT_EQ(timer.interval(), 100);
    EXPECT_FALSE(timer.isSingleShot());
    queueNotes(2);
    timer.Event_Action();
    EXPECT_EQ(racks.size(), 2u);
}
