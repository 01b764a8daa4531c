/*
 * Runs the schedule tick by tick and checks what fires, where it sounds, and what reaches the log
 * and the tally. The time of day has to be set before ScheduleTimer_Action, since the tick
 * compares the entries with it. File entries sound on their own player and raise the list's
 * playing flag, while cart entries start the cart in its rack and leave that flag down. The tally
 * tests add a fake serial port and need one more step: a tick clears the playing flag, and a poll
 * after it lowers the lines.
 */
#include "remote/tallypoll.h"
#include "remote/tallyportregistry.h"
#include "support/fakeseriallines.h"
#include "timed/timedtestsupport.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

class TimedScheduleTest : public TimedTest {};

TEST_F(TimedScheduleTest, EntriesFireOnceInTheirTenSecondsAndNeverLater)
{
    const QString file = sound(QStringLiteral("a.wav"), 30.0);
    TimedStartWindow* list = newList();
    // At 36000 the entry of 35990 is exactly ten seconds late and still fires. The one of 35989 is
    // eleven late and is left out, and the one of 36001 is not due yet.
    list->AddFile(file, title("on time"), 36000);
    list->AddFile(file, title("ten late"), 35990);
    list->AddFile(file, title("too late"), 35989);
    list->AddFile(file, title("later"), 36001);
    setTimeOfDay(36000);
    list->ScheduleTimer_Action();
    QStringList marks;
    for (const TimedEntry& e : list->entries)
        marks << QString::fromUtf8(e.title) + (e.hasPlayed ? "*" : "");
    // The marks come in the order of the start times, not in the order in which the entries were
    // added.
    EXPECT_EQ(marks, QStringList({"too late", "ten late*", "on time*", "later"}));
    EXPECT_EQ(list->EntryList->Cell(0, 0), QStringLiteral(" "));
    EXPECT_EQ(list->EntryList->Cell(1, 0), QStringLiteral("\u2022"));
    EXPECT_TRUE(sounding(list->entries[1]) && sounding(list->entries[2]));
    EXPECT_TRUE(list->playing);

    // Once played, an entry stays put in later ticks of its window.
    list->entries[1].movie->Stop();
    setTimeOfDay(36001);
    list->ScheduleTimer_Action();
    EXPECT_FALSE(sounding(list->entries[1])) << "fired again";
    EXPECT_TRUE(sounding(list->entries[3]));
    // Long after its time the missed entry is still unplayed: the schedule never catches up on it.
    setTimeOfDay(40000);
    list->ScheduleTimer_Action();
    EXPECT_FALSE(list->entries[0].hasPlayed);
}

TEST_F(TimedScheduleTest, AFractionalStartFiresAtTheNextWholeSecondAndTheOffsetCounts)
{
    TimedStartWindow* list = newList();
    // At 3600 the start is still half a second away; at 3601 it is half a second past, well within
    // the ten seconds.
    list->AddFile(sound(QStringLiteral("a.wav"), 5.0), title("half"), 3600.5);
    setTimeOfDay(3600);
    list->ScheduleTimer_Action();
    EXPECT_FALSE(list->entries[0].hasPlayed);
    setTimeOfDay(3601);
    list->ScheduleTimer_Action();
    EXPECT_TRUE(list->entries[0].hasPlayed);

    TimedStartWindow* offset = newList();
    offset->AddFile(sound(QStringLiteral("b.wav"), 5.0), title("b"), 3700);
    // The offset is added to the time of day: 3600 + 100 = 3700, the start of this entry.
    application->setPreference(&Preferences::timeOffset, 100);
    setTimeOfDay(3600);
    offset->ScheduleTimer_Action();
    EXPECT_TRUE(offset->entries[0].hasPlayed);
}

TEST_F(TimedScheduleTest, AFiredEntryMovedIntoTheNextTickFiresAgain)
{
    TimedStartWindow* list = newList();
    list->AddFile(sound(QStringLiteral("a.wav"), 5.0), title("a"), 100);
    setTimeOfDay(100);
    list->ScheduleTimer_Action();
    ASSERT_TRUE(list->entries[0].hasPlayed);
    // Stopped by hand, so that the sound found at the end can only come from a second start.
    list->entries[0].movie->Stop();
    setTimeOfDay(200);
    // 0:3:15 is 195 seconds, five before the time set above and so still within the ten seconds.
    // The edit clears the played mark, without which the next tick would pass the entry by.
    list->EntryList->SetCell(0, 2, QStringLiteral("0:3:15"));
    list->EntryList_CellLostFocus(0, 2);
    EXPECT_FALSE(list->entries[0].hasPlayed);
    list->ScheduleTimer_Action();
    EXPECT_TRUE(list->entries[0].hasPlayed);
    EXPECT_TRUE(sounding(list->entries[0]));
}

TEST_F(TimedScheduleTest, CartEntriesPlayTheirCartInItsRackEvenHidden)
{
    CartClass* jingle = cartWithFile(2, 14, QStringLiteral("Jingle"));
    TimedStartWindow* list = newList();
    list->AddCartFile(2, 14, 500);
    // The rack's window is only hidden, not closed, so its cart can still play.
    application->racks()[2]->hide();
    setTimeOfDay(500);
    list->ScheduleTimer_Action();
    EXPECT_TRUE(jingle->playing);
    EXPECT_TRUE(list->entries[0].hasPlayed);
    EXPECT_FALSE(list->entries[0].moviePlaying);
    EXPECT_FALSE(list->playing) << "a cart raises the tally itself";
    EXPECT_FALSE(sounding(list->entries[0])) << "the entry's own player only gives the length";
    // The time has not moved and the entry is still within its ten seconds, so only the played
    // mark keeps the cart from starting again.
    jingle->StopPlaying();
    list->ScheduleTimer_Action();
    EXPECT_FALSE(jingle->playing) << "fired once";
}

TEST_F(TimedScheduleTest, OnlyCartAndSixDigitsPlayACart)
{
    // This cart is here to catch a misreading: a title taken for a reference with no number would
    // lead to rack 0, slot 0.
    CartClass* first = cartWithFile(0, 0, QStringLiteral("First"));
    TimedStartWindow* list = newList();
    list->AddFile(sound(QStringLiteral("CART intro.wav"), 5.0), title("CART intro.wav"), 10);
    setTimeOfDay(10);
    list->ScheduleTimer_Action();
    EXPECT_FALSE(first->playing);
    EXPECT_TRUE(sounding(list->entries[0]));
    EXPECT_EQ(titles(*list), QStringList({"CART intro.wav"}));
}

TEST_F(TimedScheduleTest, ACartReferenceBeyondTheRacksIsMarkedAndPlaysNothing)
{
    const QString file = sound(QStringLiteral("a.wav"), 5.0);
    // The first title names rack 50 and the second slot 75, each one past the highest. Such an
    // entry opens no rack and raises no question, but is marked as played when its time comes.
    const QString stored = storedList(QStringLiteral("Far"), {{"CART050000Far", 10, file}, {"CART000075Far", 10, file}});
    TimedStartWindow* list = openFile(stored);
    ASSERT_EQ(list->numFiles(), 2);
    EXPECT_TRUE(confirmation.questions.isEmpty());
    EXPECT_EQ(titles(*list), QStringList({"", ""}));
    setTimeOfDay(10);
    list->ScheduleTimer_Action();
    EXPECT_TRUE(list->entries[0].hasPlayed && list->entries[1].hasPlayed);
    EXPECT_FALSE(list->playing);
    EXPECT_EQ(application->racks()[49], nullptr);
    EXPECT_EQ(application->racks()[50], nullptr);
}

TEST_F(TimedScheduleTest, AClosedRackIsAskedAboutOnceAndOpenedOnlyOnOpen)
{
    cartWithFile(2, 14, QStringLiteral("Jingle"));
    // Three of the stored carts lie in racks 5 and 7, which are closed, and one in rack 2, which
    // is open. One question has to cover both closed racks.
    const QString cartFile = application->racks()[2]->cart(14)->file;
    const QString stored = storedList(QStringLiteral("Carts"), {{"CART005001One", 10, cartFile},
                                                                {"CART005002Two", 20, cartFile},
                                                                {"CART007000Three", 30, cartFile},
                                                                {"CART002014Jingle", 40, cartFile}});
    // The list opens even though the racks stay closed. All four entries are kept, and those
    // without a rack show an empty title.
    TimedStartWindow* cancelled = openFile(stored);
    ASSERT_EQ(confirmation.questions.size(), 1);
    EXPECT_EQ(confirmation.questions[0].message,
              QStringLiteral("Some sounds for this playlist are in a closed rack, do you want to open the rack?"));
    EXPECT_EQ(confirmation.questions[0].explanation,
              QStringLiteral("If you don't open the rack, the sounds will not play. "));
    EXPECT_EQ(confirmation.questions[0].actionCaption, QStringLiteral("Open"));
    EXPECT_TRUE(confirmation.questions[0].alternateCaption.isEmpty());
    EXPECT_TRUE(confirmation.questions[0].caution);
    EXPECT_EQ(application->racks()[5], nullptr);
    EXPECT_EQ(titles(*cancelled), QStringList({"", "", "", "Jingle"}));

    confirmation.answer = EditingConfirmation::Answer::Action;
    TimedStartWindow* opened = openFile(stored);
    // The questions add up over the test, so 2 means one more for this opening, although two racks
    // had to be opened.
    EXPECT_EQ(confirmation.questions.size(), 2);
    ASSERT_NE(application->racks()[5], nullptr);
    ASSERT_NE(application->racks()[7], nullptr);
    finishLoading(*application->racks()[5]);
    opened->CalcStats();
    EXPECT_EQ(opened->numFiles(), 4);

    TimedStartWindow* allOpen = openFile(stored);
    EXPECT_EQ(confirmation.questions.size(), 2) << "no question once every rack has a window";
    EXPECT_EQ(allOpen->numFiles(), 4);
}

TEST_F(TimedScheduleTest, FileEntriesPlayOnTheListsDeviceOrTheDefault)
{
    TimedStartWindow* list = newList();
    list->AddFile(sound(QStringLiteral("a.wav"), 5.0), title("a"), 10);
    list->SetSoundOutputDevices();
    // The default output comes first in the menu, which accounts for the 1 added to the number of
    // devices.
    EXPECT_EQ(list->PopupSoundOutputDevice->count(),
              1 + int(application->outputDevices() ? application->outputDevices()->numOutputComponents : 0));
    EXPECT_EQ(list->PopupSoundOutputDevice->currentIndex(), 0);
    list->soundOutputDevice = QStringLiteral("Gone Device");
    // A stored device that is missing still gets its line in the menu. The words "(not available)"
    // belong to that line only and must not find their way into the stored name.
    list->SetSoundOutputDevices();
    EXPECT_EQ(list->PopupSoundOutputDevice->currentText(), QStringLiteral("Gone Device (not available)"));
    EXPECT_EQ(list->soundOutputDevice, QStringLiteral("Gone Device")) << "filling is no choice of the user's";
    setTimeOfDay(10);
    list->ScheduleTimer_Action();
    EXPECT_TRUE(sounding(list->entries[0])) << "an unknown device plays on the default output";
}

TEST_F(TimedScheduleTest, ChannelFieldsReadTheirLeadingNumber)
{
    TimedStartWindow* list = newList();
    const struct {
        const char* text;
        qint64 channel;
    } cases[] = {{"4.9", 4}, {"12ab", 12}, {"x3", 0}, {"-2", -2}, {"", 0}, {"99999", 32767}};
    for (const auto& c : cases) {
        list->EditLeftChannel->setText(QString::fromLatin1(c.text));
        list->EditRightChannel->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(list->leftCh, c.channel) << c.text;
        EXPECT_EQ(list->rightCh, c.channel) << c.text;
    }
    EXPECT_FALSE(list->dirty);
}

TEST_F(TimedScheduleTest, OnlyEntriesStartedWhileLoggingIsOnAreLogged)
{
    logEverything();
    application->setPreference(&Preferences::prefsLogFilesPlayed, false);
    TimedStartWindow* list = newList();
    list->AddFile(sound(QStringLiteral("seven.wav"), 0.7), title("seven"), 10);
    list->AddFile(sound(QStringLiteral("three.wav"), 0.3), title("three"), 10);
    list->AddFile(sound(QStringLiteral("two.wav"), 2.0), title("two"), 600);
    setTimeOfDay(10);
    list->ScheduleTimer_Action();
    setTimeOfDay(11);
    render(1.0);
    list->ScheduleTimer_Action();

    application->setPreference(&Preferences::prefsLogFilesPlayed, true);
    // Logging is on again, but the two short files started while it was off. Whether an entry is
    // logged is settled at its start, not at its end.
    setTimeOfDay(477);
    list->ScheduleTimer_Action();
    EXPECT_EQ(logLines(), QStringList()) << "played while logging was off";

    setTimeOfDay(600);
    list->ScheduleTimer_Action();
    // 2.5 seconds carry the file of 2 seconds past its end. The tick at 602 may log it and the one
    // at 603 must not repeat it. The line carries the start, 600 seconds as 0:10:0, and not the
    // time of writing.
    render(2.5);
    setTimeOfDay(602);
    list->ScheduleTimer_Action();
    setTimeOfDay(603);
    list->ScheduleTimer_Action();
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("3/9/26,0:10:0,00:00:02,two,two.wav")})
        << "written once, at the schedule's first stop after its end";
}

class TimedTallyTest : public TimedTest {
protected:
    void SetUp() override
    {
        TimedTest::SetUp();
        // The port, the factory and the preferences have to be in place before the port is opened.
        // Opening may write to the log, so it is emptied afterwards and the tests see only what
        // the tally does.
        log->ports = {QStringLiteral("ttyUSB0")};
        application->setTallyPortFactory(&ports);
        application->setPreference(&Preferences::prefsUseSerialPort, true);
        application->setPreference(&Preferences::ourSerialPort, QStringLiteral("ttyUSB0"));
        application->OpenOurSerialPort();
        log->entries.clear();
    }
    // Has to stand before ports, which takes it as its argument: members are set up in the order
    // of their declaration.
    std::shared_ptr<FakeSerialLog> log = std::make_shared<FakeSerialLog>();
    FakeTallyPortFactory ports{log};
    TallyPoll poll;
};

TEST_F(TimedTallyTest, TheTallyIsRaisedWhileAnEntryPlaysAndLoweredWithinASecondAfter)
{
    TimedStartWindow* list = newList();
    list->AddFile(sound(QStringLiteral("short.wav"), 0.5), title("short"), 10);
    setTimeOfDay(10);
    list->ScheduleTimer_Action();
    EXPECT_EQ(log->entries, QStringList({"dtr 1", "rts 1", "reset"}));
    // A poll during play must write nothing more to the port.
    poll.Event_Action();
    EXPECT_EQ(log->entries.size(), 3) << "still playing";
    render(1.0);
    EXPECT_GE(list->entries[0].movie->time(), list->entries[0].movie->Duration())
        << "a finished player reports its end";
    // One schedule tick and one tally poll: at most a second.
    list->ScheduleTimer_Action();
    EXPECT_FALSE(list->playing);
    // The order counts: the tick has cleared the playing flag, and this poll then lowers both
    // lines.
    poll.Event_Action();
    EXPECT_EQ(log->entries, QStringList({"dtr 1", "rts 1", "reset", "dtr 0", "rts 0", "reset"}));
}

TEST_F(TimedTallyTest, ACancelledCloseLeavesNoTallyRaised)
{
    TimedStartWindow* list = newList();
    list->AddFile(sound(QStringLiteral("long.wav"), 30.0), title("long"), 10);
    setTimeOfDay(10);
    list->ScheduleTimer_Action();
    ASSERT_TRUE(list->playing);
    confirmation.answer = EditingConfirmation::Answer::Cancel;
    // The close is refused, but the sound is stopped all the same. The list stays open, so its
    // timer must go on running for later entries.
    EXPECT_FALSE(list->close());
    EXPECT_FALSE(sounding(list->entries[0]));
    EXPECT_FALSE(list->playing);
    EXPECT_TRUE(list->ScheduleTimer->isActive());
    poll.Event_Action();
    // The first three lines of the log come from raising the tally and are skipped.
    EXPECT_EQ(log->entries.mid(3), QStringList({"dtr 0", "rts 0", "reset"}));
}

} // namespace
