/*
 * Drives the learning of MIDI triggers in the device window with scripted input. A test arms a row
 * by clicking its learn button, queues messages on device 1 and calls MidiLearnTimer_Action itself
 * in place of the timer, then reads the row's fields. The window's noteCommandGetting ties these
 * steps together: it holds the code of the armed row, or 0 when no row is armed. What is learned
 * stays in the fields until OKButton_Action stores it in the preferences.
 */
#include "midiwindowfixture.h"

#include "triggers/midiinputstream.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

// An armed row is told by bold red text; plainLook asks for both signs to be gone, so a
// half-restored field matches neither.
bool armedLook(const QLineEdit* field)
{
    return field->font().bold() && field->palette().color(QPalette::Text) == QColor(255, 0, 0);
}

bool plainLook(const QLineEdit* field)
{
    return !field->font().bold() && field->palette().color(QPalette::Text) == QColor(0, 0, 0);
}

} // namespace

// MIDI on through "Keys" and the window open with Pause at 60 on channel 3.
class MidiLearnTest : public MidiWindowTest {
protected:
    void SetUp() override
    {
        MidiWindowTest::SetUp();
        startMidi();
        // The preferences are set before the window opens, because it fills its fields then. Notes
        // are stored with 1000 added and channels counted from 0, so 1060 and 2 show as 60 and 3.
        application->setPreference(&Preferences::midiNotePause, 1060);
        application->setPreference(&Preferences::midiNotePauseCh, 2);
        window = open();
    }

    void arm(int code) { window->row(code).learn->click(); }
    QString note(int code) const { return window->row(code).note->text(); }
    QString channel(int code) const { return window->row(code).channel->text(); }

    SelectMIDIDeviceWindow* window = nullptr;
};

TEST_F(MidiLearnTest, ANoteOnIsLearnedWithItsChannelPlusOne)
{
    arm(3);
    EXPECT_EQ(window->noteCommandGetting, 3);
    EXPECT_TRUE(armedLook(window->row(3).note));
    EXPECT_TRUE(armedLook(window->row(3).channel));
    // Status 146 is 0x92: the high half, 9, is a note-on, and the low half, 2, is the channel
    // counted from 0, shown as 3.
    input.queue(1, 146, 61, 100);
    window->MidiLearnTimer_Action();
    EXPECT_EQ(note(3), QStringLiteral("61"));
    EXPECT_EQ(channel(3), QStringLiteral("3"));
    EXPECT_EQ(window->noteCommandGetting, 0);
    EXPECT_TRUE(plainLook(window->row(3).note));
    EXPECT_TRUE(plainLook(window->row(3).channel));
    EXPECT_TRUE(window->PushButtonClear->isEnabled()) << "the tick that captured saw a row armed";
    // The Clear button follows the armed state as a tick finds it on entry, so it is disabled one
    // tick after the capture.
    window->MidiLearnTimer_Action();
    EXPECT_FALSE(window->PushButtonClear->isEnabled());
    EXPECT_EQ(application->preferences().midiNoteFade, 0) << "only OK stores";
}

TEST_F(MidiLearnTest, OnlyNoteOnsAndControllersAboveZeroAreLearned)
{
    // A null note marks a message that must be read but not learned.
    struct Case {
        const char* name;
        int status, data1, data2;
        const char* note;
        const char* channel;
    };
    // In MIDI a note-on with velocity 0 counts as a note-off, so it is passed over like one. The
    // last case shows that note 0 is a valid note and that the low half of 0x9F, 15, becomes
    // channel 16.
    const Case cases[] = {
        {"controller at rest", 176, 7, 0, nullptr, nullptr},        {"controller at 1", 176, 7, 1, "7", "1"},
        {"note-on with velocity 0", 0x90, 60, 0, nullptr, nullptr}, {"note-off", 0x80, 60, 100, nullptr, nullptr},
        {"program change", 0xC0, 60, 100, nullptr, nullptr},        {"pitch bend", 0xE3, 60, 100, nullptr, nullptr},
        {"system message", 0xF8, 60, 100, nullptr, nullptr},        {"note-on on channel 16", 0x9F, 0, 1, "0", "16"},
    };
    for (const Case& c : cases) {
        // Clear acts on the armed row only, so row 1 is armed first in case the previous case
        // learned and disarmed it. The second arming then starts from empty fields.
        arm(1);
        window->PushButtonClear_Action();
        arm(1);
        input.queue(1, c.status, c.data1, c.data2);
        window->MidiLearnTimer_Action();
        // A message that is not learned is taken from the queue all the same, so it cannot hold up
        // a later one.
        EXPECT_EQ(input.waiting(1), 0u) << c.name;
        if (!c.note) {
            EXPECT_EQ(window->noteCommandGetting, 1) << c.name << ": still armed";
            EXPECT_EQ(note(1), QString()) << c.name;
            continue;
        }
        EXPECT_EQ(window->noteCommandGetting, 0) << c.name;
        EXPECT_EQ(note(1), QString::fromLatin1(c.note)) << c.name;
        EXPECT_EQ(channel(1), QString::fromLatin1(c.channel)) << c.name;
    }
}

TEST_F(MidiLearnTest, TheFirstOfSeveralIsLearnedAndTheRestAreDropped)
{
    // Queued while no row is armed: the tick leaves it waiting, which is why it is still there to
    // be learned once row 5 is armed.
    input.queue(1, 0x90, 40, 10);
    window->MidiLearnTimer_Action();
    EXPECT_EQ(input.reads, 0) << "nothing armed, nothing read";
    EXPECT_EQ(input.waiting(1), 1u);
    input.queue(1, 0x91, 41, 10);
    input.queue(1, 0x92, 42, 10);
    arm(5);
    window->MidiLearnTimer_Action();
    EXPECT_EQ(note(5), QStringLiteral("40")) << "played before arming, learned all the same";
    EXPECT_EQ(channel(5), QStringLiteral("1"));
    EXPECT_EQ(input.waiting(1), 0u);
    EXPECT_EQ(window->noteCommandGetting, 0);
}

TEST_F(MidiLearnTest, AFailingStreamEndsTheTickAndKeepsTheRowArmed)
{
    arm(4);
    input.queue(1, 0x90, 40, 10);
    // A forced read error must end the tick after a single read, with the queued message not
    // learned.
    input.readResult = -1;
    window->MidiLearnTimer_Action();
    EXPECT_EQ(input.reads, 1);
    // The forced read result is lifted so that the next tick meets a failing poll alone.
    input.readResult.reset();
    input.pollResult = -1;
    window->MidiLearnTimer_Action();
    EXPECT_EQ(window->noteCommandGetting, 4);
    input.pollResult = 1;
    // Poll now reports data while each read yields no event, so a loop that trusts poll would not
    // end; maxEventsPerTick bounds it. The count of reads runs over the whole test, hence the 1
    // added for the first tick.
    input.readResult = 0;
    window->MidiLearnTimer_Action();
    EXPECT_LE(input.reads, 1 + MidiInputStream::maxEventsPerTick) << "a stream that always says waiting";
    EXPECT_EQ(window->noteCommandGetting, 4);
}

TEST_F(MidiLearnTest, ArmingWaitsWhileARowIsArmedAndClearEmptiesOnlyThatRow)
{
    arm(2);
    // Neither click may change anything: row 1 cannot take over from row 2, and a second click on
    // row 2 does not disarm it.
    arm(1);
    arm(2);
    EXPECT_EQ(window->noteCommandGetting, 2);
    EXPECT_TRUE(plainLook(window->row(1).note));
    EXPECT_TRUE(armedLook(window->row(2).note));
    EXPECT_EQ(note(2), QStringLiteral("60")) << "arming keeps the text";
    EXPECT_EQ(channel(2), QStringLiteral("3"));
    window->row(2).note->setText(QStringLiteral("typed"));
    window->PushButtonClear->click();
    EXPECT_EQ(note(2), QString());
    EXPECT_EQ(channel(2), QString());
    EXPECT_TRUE(plainLook(window->row(2).channel));
    EXPECT_EQ(window->noteCommandGetting, 0);
    // Row 1 was given no trigger here; its channel shows 1 because a stored channel of 0 is shown
    // as 1.
    EXPECT_EQ(channel(1), QStringLiteral("1")) << "the other rows keep theirs";
    EXPECT_EQ(application->preferences().midiNotePause, 1060);
    window->PushButtonClear->click();
    EXPECT_EQ(window->noteCommandGetting, 0);
    // Clear changes the fields alone, so Pause keeps 1060 until OK stores the two emptied fields
    // as -999, the value for no trigger.
    window->OKButton_Action();
    EXPECT_EQ(application->preferences().midiNotePause, -999);
    EXPECT_EQ(application->preferences().midiNotePauseCh, -999);
}

TEST_F(MidiLearnTest, ARowArmsWhileMidiIsOffAndWaitsWithoutAStream)
{
    // The fixture left MIDI running, so it is switched off through the window itself, and the old
    // window is deleted before another is opened.
    window->CheckMIDI->setChecked(false);
    window->OKButton_Action();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(application->theMIDIStream(), nullptr);
    window = open();
    EXPECT_FALSE(window->row(7).note->isEnabled());
    // QPushButton ignores click while disabled, so arming here also shows that the learn button
    // stays enabled while the fields are not.
    arm(7);
    EXPECT_TRUE(armedLook(window->row(7).note));
    window->MidiLearnTimer_Action();
    EXPECT_EQ(window->noteCommandGetting, 7);
    EXPECT_TRUE(window->PushButtonClear->isEnabled());
}
