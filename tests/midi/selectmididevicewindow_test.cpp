/*
 * Tests the MIDI device window from loading to storing. A test sets preferences and scripted
 * devices, opens the window so that it loads them, edits fields or clicks, and mostly ends with
 * OKButton_Action; the outcome is read from the preferences and from the openings and closings the
 * fake records. Rows are addressed by codes that start at 1. A closed window is deleted by a
 * deferred event, so a test that opens another, or asks whether the old one is gone, first has
 * those events run.
 */
#include "midiwindowfixture.h"

#include "midi/midikey.h"
#include "triggers/midiinputstream.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <iterator>

namespace {

// One row's journey: the values stored before opening, the text they show as, the text typed, and
// the values stored by OK. An empty typed text empties the field, while a null one leaves what is
// shown.
struct RowCase {
    const char* name;
    qint64 note, channel; // the App's values when the window opens
    const char* shownNote; // what the fields show
    const char* shownChannel;
    const char* typedNote; // typed over the shown text; nullptr leaves it
    const char* typedChannel;
    qint64 storedNote, storedChannel; // the App's values after OK
};

QString text(const char* value)
{
    return QString::fromLatin1(value);
}

} // namespace

// Loading, editing and storing the triggers, each case on its own row so
// that every row of the window is reached.
TEST_F(MidiWindowTest, TriggersLoadAsShownAndStoreAsTyped)
{
    // Storing adds 1000 to a note and takes 1 from a channel, then cuts the fraction: 60.9 gives
    // 1060.9 and so 1060, and 0.5 gives -0.5 and so 0. Letters and blanks count as 0, giving 1000
    // and -1, whereas an empty field gives -999. Values above 32767 are held there: 65596 becomes
    // 66596, which cut to 16 bits would pass for 1060, a plain note 60.
    const RowCase cases[] = {
        {"lowest note, first channel", 1000, 0, "0", "1", nullptr, nullptr, 1000, 0},
        {"note 60 on channel 16", 1060, 15, "60", "16", nullptr, nullptr, 1060, 15},
        {"below 1000 and any channel show empty", 999, -1, "", "", nullptr, nullptr, -999, -999},
        {"never stored", 0, 0, "", "1", nullptr, nullptr, -999, 0},
        {"no trigger", -999, -999, "", "", nullptr, nullptr, -999, -999},
        {"emptied fields", 1060, 3, "60", "4", "", "", -999, -999},
        {"zero typed", 1060, 3, "60", "4", "0", "0", 1000, -1},
        {"top note, first channel", 1060, 3, "60", "4", "127", "1", 1127, 0},
        {"letters", 1060, 3, "60", "4", "abc", "abc", 1000, -1},
        {"fractions are cut after the offset", 1060, 3, "60", "4", "60.9", "0.5", 1060, 0},
        {"negative note, channel above 16", 1060, 3, "60", "4", "-5", "17", 995, 16},
        {"note above 127, blanks only", 1060, 3, "60", "4", "200", "  ", 1200, -1},
        {"blanks only as a note, minus half", 1060, 3, "60", "4", "  ", "16", 1000, 15},
        {"beyond what the preferences file holds", 1060, 3, "60", "4", "65596", "40000", 32767, 32767},
    };
    // Each case takes one row, so a new action needs a case here and an entry in both arrays
    // below.
    static_assert(std::size(cases) == SelectMIDIDeviceWindow::actionCount);
    // Entry i belongs to the row with code i + 1, and channels runs parallel to it. An entry out
    // of order would pair a row with another action's preference.
    qint64 Preferences::*const notes[] = {&Preferences::midiNoteAbort,          &Preferences::midiNotePause,
                                          &Preferences::midiNoteFade,           &Preferences::midiNoteMaxVolumes,
                                          &Preferences::midiNoteMute,           &Preferences::midiNoteTalk,
                                          &Preferences::midiNoteResetDisabled,  &Preferences::midiNoteResetPlayed,
                                          &Preferences::midiNoteClearPlayTimes, &Preferences::midiNoteNextRack,
                                          &Preferences::midiNotePreviousRack,   &Preferences::midiNoteCartVolume,
                                          &Preferences::midiNoteRackVolume,     &Preferences::midiNotePlayNext};
    qint64 Preferences::*const channels[] =
        {&Preferences::midiNoteAbortCh,          &Preferences::midiNotePauseCh,
         &Preferences::midiNoteFadeCh,           &Preferences::midiNoteMaxVolumesCh,
         &Preferences::midiNoteMuteCh,           &Preferences::midiNoteTalkCh,
         &Preferences::midiNoteResetDisabledCh,  &Preferences::midiNoteResetPlayedCh,
         &Preferences::midiNoteClearPlayTimesCh, &Preferences::midiNoteNextRackCh,
         &Preferences::midiNotePreviousRackCh,   &Preferences::midiNoteCartVolumeCh,
         &Preferences::midiNoteRackVolumeCh,     &Preferences::midiNotePlayNextCh};
    // All values are in place before the window opens, because its fields are loaded at that
    // moment.
    for (size_t i = 0; i < std::size(cases); ++i) {
        application->setPreference(notes[i], cases[i].note);
        application->setPreference(channels[i], cases[i].channel);
    }
    SelectMIDIDeviceWindow* window = open();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const RowCase& c = cases[i];
        const SelectMIDIDeviceWindow::Row& row = window->row(int(i) + 1);
        EXPECT_EQ(row.note->text(), text(c.shownNote)) << c.name;
        EXPECT_EQ(row.channel->text(), text(c.shownChannel)) << c.name;
        if (c.typedNote)
            row.note->setText(text(c.typedNote));
        if (c.typedChannel)
            row.channel->setText(text(c.typedChannel));
    }
    // A single OK stores all the rows, so a row that wrote to another's preference would show up
    // in the loop below.
    window->OKButton_Action();
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(application->preferences().*notes[i], cases[i].storedNote) << cases[i].name;
        EXPECT_EQ(application->preferences().*channels[i], cases[i].storedChannel) << cases[i].name;
    }
}

TEST_F(MidiWindowTest, RowsStandInCodeOrderWithTheirNames)
{
    SelectMIDIDeviceWindow* window = open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("MIDI Management"));
    EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
    // Code 6 is Talk, in agreement with the sixth entry of the notes array in the test above.
    const SelectMIDIDeviceWindow::Row& talk = window->row(6);
    EXPECT_EQ(talk.learn->objectName(), QStringLiteral("LearnTalkButton"));
    EXPECT_EQ(talk.learn->text(), QStringLiteral("Talk"));
    EXPECT_EQ(talk.note->objectName(), QStringLiteral("LabelTalk"));
    EXPECT_EQ(talk.channel->objectName(), QStringLiteral("LabelTalkCh"));
    EXPECT_EQ(window->row(1).learn->text(), QStringLiteral("Abort:"));
    EXPECT_EQ(window->row(1).learn->y(), 91);
    EXPECT_EQ(window->row(10).learn->y(), window->row(9).learn->y() + 30);
    // The rows are not evenly spaced throughout: 13 steps of 30 from 91 would end at 481, so 24
    // more pixels lie somewhere between the rows.
    EXPECT_EQ(window->row(14).learn->y(), 505);
    EXPECT_EQ(window->row(14).note->objectName(), QStringLiteral("LabelPlayNext"));
}

TEST_F(MidiWindowTest, TheDeviceListHoldsInputsAndSelectsTheSavedOne)
{
    struct Case {
        const char* name;
        QList<MidiInput::Device> devices;
        const char* saved;
        QStringList rows;
        int selected;
    };
    // The selected value is a row of the list, not a device number: in the first case B is device
    // 2 but stands in row 1, since the output before it is left out. When two inputs share the
    // saved name, the later one is selected.
    const Case cases[] = {
        {"outputs are left out", {{"X", false, true}, {"A", true, false}, {"B", true, false}}, "B", {"A", "B"}, 1},
        {"the later of two alike", {{"B", true, false}, {"B", true, false}}, "B", {"B", "B"}, 1},
        {"a device that is gone selects none", {{"A", true, false}}, "Gone", {"A"}, -1},
        {"no devices at all", {}, "A", {}, -1},
    };
    for (const Case& c : cases) {
        // Devices and saved name are set before opening, as the window builds its list from them.
        input.devices = c.devices;
        application->setPreference(&Preferences::prefsMidiDeviceName, QString::fromLatin1(c.saved));
        SelectMIDIDeviceWindow* window = open();
        QStringList rows;
        for (int i = 0; i < window->MidiDevicePopup->count(); ++i)
            rows << window->MidiDevicePopup->itemText(i);
        EXPECT_EQ(rows, c.rows) << c.name;
        EXPECT_EQ(window->MidiDevicePopup->currentIndex(), c.selected) << c.name;
        // With no row selected, the placeholder still begins with the saved name, so the user can
        // see which device is missing.
        if (c.selected < 0) {
            EXPECT_TRUE(window->MidiDevicePopup->placeholderText().startsWith(QString::fromLatin1(c.saved))) << c.name;
        }
        // OK must not replace the saved name with an empty selection, or a device unplugged for a
        // while would be forgotten.
        window->OKButton_Action();
        EXPECT_EQ(application->preferences().prefsMidiDeviceName, QString::fromLatin1(c.saved))
            << c.name << ": OK keeps the saved name";
        // Lets the closed window be deleted, so that the next case gets a new one that loads its
        // own devices.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(MidiWindowTest, OpeningChangesNoMidiState)
{
    // The preference says MIDI is on but StartMIDI has not been called, so a stream found below
    // could only be the window's doing.
    application->setPreference(&Preferences::prefsMIDI, true);
    application->setPreference(&Preferences::prefsMidiDeviceName, QStringLiteral("Pads"));
    SelectMIDIDeviceWindow* window = open();
    EXPECT_TRUE(window->CheckMIDI->isChecked());
    EXPECT_TRUE(input.opens.isEmpty());
    EXPECT_EQ(application->theMIDIStream(), nullptr);
    EXPECT_TRUE(application->midiDeviceWindowOpen());
    EXPECT_EQ(window->noteCommandGetting, 0);
    EXPECT_TRUE(window->row(3).note->isEnabled());
}

TEST_F(MidiWindowTest, TickingStartsMidiOnceAndUntickingOnlyDisablesTheFields)
{
    application->setPreference(&Preferences::prefsMidiDeviceName, QStringLiteral("Pads"));
    SelectMIDIDeviceWindow* window = open();
    EXPECT_FALSE(window->row(1).note->isEnabled());
    // Ticking acts at once, without OK. The saved name Pads leads to device 2, its place in the
    // fixture's list.
    window->CheckMIDI->click();
    ASSERT_EQ(input.opens.size(), 1);
    EXPECT_EQ(input.opens[0].device, 2);
    EXPECT_TRUE(window->row(14).channel->isEnabled());
    EXPECT_TRUE(window->row(1).learn->isEnabled());
    // Unticking leaves the stream open; closing it is left to OK, as
    // OkWithMidiUntickedClosesTheStream shows.
    window->CheckMIDI->click();
    EXPECT_FALSE(window->row(14).channel->isEnabled());
    EXPECT_NE(application->theMIDIStream(), nullptr) << "unticking alone closes nothing";
    EXPECT_TRUE(input.closes.isEmpty());
    window->CheckMIDI->click();
    EXPECT_EQ(input.opens.size(), 1) << "a stream exists, nothing is started";
}

TEST_F(MidiWindowTest, PickingADeviceStoresItAndRestartsOnlyWhileMidiIsOn)
{
    SelectMIDIDeviceWindow* window = open();
    window->MidiDevicePopup->setCurrentIndex(1);
    // QComboBox emits activated only for a choice by the user, not for setCurrentIndex, so the
    // test emits it by hand.
    emit window->MidiDevicePopup->activated(1);
    EXPECT_EQ(application->preferences().prefsMidiDeviceName, QStringLiteral("Pads"));
    EXPECT_TRUE(input.opens.isEmpty()) << "MIDI is off";
    // Only the preference changes here and the box stays unticked, so the restart below follows
    // the preference.
    application->setPreference(&Preferences::prefsMIDI, true);
    window->MidiDevicePopup->setCurrentIndex(0);
    emit window->MidiDevicePopup->activated(0);
    EXPECT_EQ(application->preferences().prefsMidiDeviceName, QStringLiteral("Keys"));
    ASSERT_EQ(input.opens.size(), 1);
    // Row 0 of the list is device 1, because the output at device 0 has no row.
    EXPECT_EQ(input.opens[0].device, 1);
}

TEST_F(MidiWindowTest, OkWithMidiUntickedClosesTheStream)
{
    startMidi();
    SelectMIDIDeviceWindow* window = open();
    // The box was ticked on opening, since startMidi turned the preference on, so this click
    // unticks it.
    window->CheckMIDI->click();
    window->OKButton_Action();
    EXPECT_FALSE(application->preferences().prefsMIDI);
    EXPECT_EQ(application->theMIDIStream(), nullptr);
    EXPECT_EQ(input.closes, QList<int>{1});
    // No deferred events have been run yet, so the window counts as closed from OK on, not from
    // its deletion.
    EXPECT_FALSE(application->midiDeviceWindowOpen());
}

TEST_F(MidiWindowTest, OkWithMidiTickedOpensTheDeviceOnce)
{
    application->setPreference(&Preferences::prefsMidiDeviceName, QStringLiteral("Pads"));
    SelectMIDIDeviceWindow* window = open();
    // Unlike click, setChecked emits no clicked signal. Whichever step starts MIDI, one opening in
    // all is expected after OK.
    window->CheckMIDI->setChecked(true);
    window->OKButton_Action();
    EXPECT_TRUE(application->preferences().prefsMIDI);
    ASSERT_EQ(input.opens.size(), 1);
    EXPECT_EQ(input.opens[0].device, 2);
    ASSERT_NE(application->theMIDIStream(), nullptr);
    EXPECT_TRUE(application->theMIDIStream()->isOpen());
}

TEST_F(MidiWindowTest, NoMidiActionFiresWhileTheWindowIsOpen)
{
    startMidi();
    // Note 36 on any channel, which the message queued below would match if the dispatch were to
    // read it.
    application->setPreference(&Preferences::midiNoteNextRack, 1036);
    application->setPreference(&Preferences::midiNoteNextRackCh, -1);
    application->setPreference(&Preferences::midiNoteAbort, 1050);
    application->setPreference(&Preferences::midiNoteAbortCh, 2);
    SelectMIDIDeviceWindow* window = open();
    // An edit that must be lost: had closing stored the fields, the preference would read 1099
    // instead of 1036.
    window->row(10).note->setText(QStringLiteral("99"));
    input.queue(1, 0x90, 36, 64);
    application->MidiTimerAction();
    // The message is left in the stream rather than read and thrown away, so it is still waiting
    // when the window is gone.
    EXPECT_EQ(input.reads, 0);
    EXPECT_EQ(input.waiting(1), 1u);

    // Closes the window by the menu's route, without OK.
    application->FileCloseWind();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(application->midiDeviceWindowOpen());
    EXPECT_EQ(application->preferences().midiNoteNextRack, 1036) << "closing stores nothing";
    EXPECT_EQ(application->preferences().midiNoteAbortCh, 2);
    // Nothing new is queued; this is the message from before, read now that the window no longer
    // holds the dispatch back.
    application->MidiTimerAction();
    EXPECT_EQ(input.waiting(1), 0u) << "the dispatch reads again";
}

TEST_F(MidiWindowTest, ReturnIsOkAndEscapeKeepsTheWindow)
{
    SelectMIDIDeviceWindow* window = open();
    // The QPointer turns null when the window is deleted, which tells a closed window from a
    // living one without touching freed memory.
    QPointer<SelectMIDIDeviceWindow> alive(window);
    window->row(2).note->setText(QStringLiteral("44"));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window, &escape);
    // Run before the check, so that a window which Escape had closed would already be deleted and
    // fail it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(alive);
    EXPECT_TRUE(window->isVisible());
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Sent to a field rather than to the window, as it would be while typing; a key event the
    // field does not accept is passed on to its parent.
    QApplication::sendEvent(window->row(2).note, &enter);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
    EXPECT_EQ(application->preferences().midiNotePause, 1044);
}

TEST_F(MidiWindowTest, TheMenuCommandRaisesTheOpenWindowWithItsEdits)
{
    ASSERT_TRUE(application->RunMenuHandler(QStringLiteral("ManagementSelectMIDIDevice"), -1));
    // ShowShared returns the window that the menu command has just opened instead of making a
    // second one.
    SelectMIDIDeviceWindow* first = open();
    first->row(5).note->setText(QStringLiteral("typed"));
    // A second run of the command must not load the fields anew, or the text typed above would be
    // lost.
    application->RunMenuHandler(QStringLiteral("ManagementSelectMIDIDevice"), -1);
    EXPECT_EQ(open(), first);
    EXPECT_EQ(application->windowStack().front(), first);
    EXPECT_EQ(first->row(5).note->text(), QStringLiteral("typed"));
    QPointer<SelectMIDIDeviceWindow> closed(first);
    closeLater(first);
    EXPECT_FALSE(closed);
    // The typed text was not stored by OK, so it is gone with the old window, and row 5 shows the
    // preference again.
    EXPECT_EQ(open()->row(5).note->text(), QString()) << "a new window loads anew";
}

TEST_F(MidiWindowTest, StoredTriggersSurviveAQuitAndARestart)
{
    application->ReadPrefs();
    SelectMIDIDeviceWindow* window = open();
    window->row(1).note->setText(QStringLiteral("60"));
    window->row(1).channel->setText(QStringLiteral("3"));
    window->row(14).note->setText(QStringLiteral("127"));
    // An emptied channel is stored as -999, not as the -1 that blanks would give, and the file has
    // to bring that negative number back unchanged.
    window->row(14).channel->clear();
    window->OKButton_Action();
    // The window is deleted before restartApp replaces the App it was opened from.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    application->WritePrefs();
    restartApp();
    // The new App reads what WritePrefs saved, so these checks cover the trip through the file and
    // not values left in memory.
    application->ReadPrefs();
    EXPECT_EQ(application->preferences().midiNoteAbort, 1060);
    EXPECT_EQ(application->preferences().midiNoteAbortCh, 2);
    EXPECT_EQ(application->preferences().midiNotePlayNext, 1127);
    EXPECT_EQ(application->preferences().midiNotePlayNextCh, -999);
    // Opening once more checks the way back to text as well: 1060 shows as 60, channel 2 as 3 and
    // -999 as an empty field.
    window = open();
    EXPECT_EQ(window->row(1).note->text(), QStringLiteral("60"));
    EXPECT_EQ(window->row(1).channel->text(), QStringLiteral("3"));
    EXPECT_EQ(window->row(14).channel->text(), QString());
}
