/*
 * Acts as the user of a playlist window: drops, cell clicks, typed text, keys, the device popup
 * and the entry dialogs go to the window's handlers or widgets, and the entries, current row and
 * flags are read back. Tests fill `window` with `build`. Steps within a test depend on each other,
 * since counts, row numbers and the current entry carry over from one block to the next. Checks on
 * `dirty` tell which actions mark the playlist as changed.
 */
#include "app/droppedfilecopies.h"
#include "common/cartdragdata.h"
#include "player/outputdevices.h"
#include "playlist/playlistdelaywindow.h"
#include "playlist/playlistentryeditcutswindow.h"
#include "playlist/playlistentrylist.h"
#include "playlisttestsupport.h"
#include "support/dropevents.h"

#include <QComboBox>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

namespace {

class PlaylistInteractionTest : public PlaylistTest {
protected:
    QString mark(int row) const
    {
        const QTableWidgetItem* item = window->EntryList->item(row, 0);
        return item ? item->text() : QString();
    }
    static QString key(int code) { return QString(QChar(code)); }
};

TEST_F(PlaylistInteractionTest, DroppedLocalFilesAreAppendedUnderTheirOwnNames)
{
    build({"a.wav", "b.wav"});
    const QString one = writeFile(home() + "/one.wav", "x");
    const QString two = writeFile(home() + "/two.aiff", "x");
    QMimeData drop;
    // The web address sits between the two files, so skipping it must neither end the drop nor
    // disturb the order: 2 entries plus 2 files make 4.
    drop.setUrls({QUrl::fromLocalFile(one), QUrl(QStringLiteral("https://example.org/x.wav")), QUrl::fromLocalFile(two)});
    window->EntryList_DropObject(drop, false);
    ASSERT_EQ(window->numFiles(), 4) << "the web address is passed over";
    EXPECT_EQ(window->entries[2].displayTitle(), QStringLiteral("one.wav"));
    EXPECT_EQ(window->entries[3].file, two);
    EXPECT_EQ(window->entries[3].startPlayTime, 0.0);
    EXPECT_TRUE(window->dirty);

    // With copying switched on, the same drop adds nothing until the copies are there; finish()
    // brings the count from 4 to 6.
    application->setPreference(&Preferences::prefsCopyFilesToOurSpecialFolder, true);
    window->EntryList_DropObject(drop, false);
    EXPECT_EQ(window->numFiles(), 4) << "the drop waited for its copies";
    application->droppedFileCopies().finish();
    ASSERT_EQ(window->numFiles(), 6);
    EXPECT_EQ(window->entries[4].displayTitle(), QStringLiteral("one.wav"));
    EXPECT_EQ(window->entries.back().displayTitle(), QStringLiteral("two.aiff"));
    EXPECT_EQ(QFileInfo(window->entries.back().file).absolutePath(), QFileInfo(application->ourSandboxFilesFolder()).absoluteFilePath())
        << "a managed copy";
}

TEST_F(PlaylistInteractionTest, CartDataIsTakenOnlyFromThisProgramsOwnDrags)
{
    QMimeData drop;
    drop.setData(CartDragData::mimeType, CartDragData::encode({3, 7}));
    window->EntryList_DropObject(drop, true);
    EXPECT_EQ(window->numFiles(), 0) << "rack 3 has no window";
    QMimeData bad;
    bad.setData(CartDragData::mimeType, QByteArray("0 99"));
    window->EntryList_DropObject(bad, true);
    QMimeData plst;
    plst.setData(PlaylistEntryList::playlistMimeType, QByteArray("x"));
    window->EntryList_DropObject(plst, true);
    EXPECT_EQ(window->numFiles(), 0);
    EXPECT_FALSE(window->dirty);
}

TEST_F(PlaylistInteractionTest, ACellClickMakesTheRowCurrentAndStopsOnlyThatEntry)
{
    build({"a.wav", "b.wav", "c.wav", "d.wav"});
    window->currentTrack = 1;
    window->PlayButton_Action();
    // Row 3 is the last row, so nextTrack becomes 4, one past the end; code that indexes entries
    // with it has to check the range. The window's playing flag goes off while player 1 keeps
    // sounding.
    window->EntryList_CellClick(3, 4);
    EXPECT_EQ(window->currentTrack, 3);
    EXPECT_EQ(window->nextTrack, 4);
    EXPECT_EQ(window->lastRowClicked, 3);
    EXPECT_FALSE(window->playing);
    EXPECT_TRUE(player(1)->playing) << "the playing entry is left alone";
    EXPECT_EQ(mark(3), QString(QChar(0x2022)));
    EXPECT_EQ(mark(1), QStringLiteral(" "));

    // Only the target row is passed. The row that moves is row 3, singled out by the click above,
    // so the click has to come first.
    window->EntryList_DragReorderRows(0);
    EXPECT_EQ(window->entries[0].displayTitle(), QStringLiteral("d.wav"));
    EXPECT_EQ(window->currentTrack, 0) << "the dragged row stays the current entry";
    EXPECT_TRUE(window->dirty);
}

TEST_F(PlaylistInteractionTest, TypingACutStoresEveryStepOfTheText)
{
    build({"a.wav"});
    // The handler gets the whole cell text each time. A half-typed "12." counts as 12, and text
    // that is no number counts as 0.
    const struct {
        const char* text;
        double stored;
    } steps[] = {{"1", 1}, {"12", 12}, {"12.", 12}, {"12.5", 12.5}, {"ab", 0}};
    for (const auto& s : steps) {
        window->EntryList_CellTextChange(0, 4, QString::fromLatin1(s.text));
        EXPECT_EQ(window->entries[0].startPlayTime, s.stored) << s.text;
    }
    window->EntryList_CellTextChange(0, 5, QStringLiteral("3"));
    EXPECT_EQ(window->entries[0].endPlayTime, 3.0);
    EXPECT_TRUE(window->dirty);
}

TEST_F(PlaylistInteractionTest, KeysInTheListAndInTheWindow)
{
    struct Case {
        const char* name;
        int code;
        bool spaceAborts;
        qint64 startTrack;
        bool handled;
        qint64 currentTrack;
        bool playing;
    };
    // The codes are the characters the handler receives as text. With three entries, down from 2
    // gives 0 and up from 0 gives 2. The right key moves the current entry yet is reported as not
    // handled. With the preference on, space on a stopped list is handled but starts nothing.
    const Case cases[] = {
        {"down on the last wraps", 31, false, 2, true, 0, false},
        {"up on the first wraps", 30, false, 0, true, 2, false},
        {"Return plays", 13, false, 1, true, 1, true},
        {"Enter plays", 3, false, 1, true, 1, true},
        {"space plays", 32, false, 0, true, 0, true},
        {"space stops when set to", 32, true, 0, true, 0, false},
        {"Esc stops", 27, false, 0, true, 0, false},
        {"right skips", 29, false, 2, false, 0, false},
        {"another key", 'x', false, 1, false, 1, false},
    };
    for (const Case& c : cases) {
        delete window.data();
        window = new PlayListWindow;
        build({"a.wav", "b.wav", "c.wav"});
        application->setPreference(&Preferences::prefsSpaceAbortsPlayback, c.spaceAborts);
        window->currentTrack = c.startTrack;
        EXPECT_EQ(window->EntryList_KeyDown(key(c.code)), c.handled) << c.name;
        EXPECT_EQ(window->currentTrack, c.currentTrack) << c.name;
        EXPECT_EQ(window->playing, c.playing) << c.name;
    }
    EXPECT_FALSE(window->Event_KeyDown(key(13))) << "the window plays nothing";
    window->PlayButton_Action();
    window->StaticStatus->setText(QStringLiteral("x"));
    EXPECT_TRUE(window->Event_KeyDown(key(27)));
    EXPECT_FALSE(window->playing);
    EXPECT_TRUE(window->StaticStatus->text().isEmpty());

    delete window.data();
    window = new PlayListWindow;
    EXPECT_TRUE(window->EntryList_KeyDown(key(30)));
    EXPECT_EQ(window->currentTrack, 0) << "an empty list never gets -1";
}

TEST_F(PlaylistInteractionTest, AnAbsentStoredDeviceIsKeptAndDuplicatesSelectTheFirst)
{
    auto* devices = new OutputDevices(application.get());
    // Slot 0 has an empty name and is not counted: numOutputComponents covers the three devices
    // from index 1. The popup then has 4 items, the default one and these three. "Desk" stands at
    // 1 and 3, so a lookup by name has to settle on 1.
    devices->outputComponentNames = {QString(), "Desk", "Phones", "Desk"};
    devices->outputComponentIDs = {0, 1, 2, 3};
    devices->numOutputComponents = 3;
    application->setOutputDevices(devices);

    window->SetSoundOutputDevices();
    EXPECT_EQ(window->PopupSoundOutputDevice->count(), 4);
    EXPECT_EQ(window->PopupSoundOutputDevice->currentIndex(), 0);
    EXPECT_EQ(window->PopupSoundOutputDevice->itemText(0), QStringLiteral("Default Sound Output Device"));

    window->soundOutputDevice = QStringLiteral("Desk");
    window->SetSoundOutputDevices();
    EXPECT_EQ(window->PopupSoundOutputDevice->currentIndex(), 1);

    // The stored name survives the device's absence; the popup shows it with a note added instead
    // of falling back to the default.
    window->soundOutputDevice = QStringLiteral("Studio");
    window->SetSoundOutputDevices();
    EXPECT_EQ(window->soundOutputDevice, QStringLiteral("Studio"));
    EXPECT_EQ(window->PopupSoundOutputDevice->currentText(), QStringLiteral("Studio (not available)"));

    window->PopupSoundOutputDevice->setCurrentIndex(2);
    EXPECT_EQ(window->soundOutputDevice, QStringLiteral("Phones"));
    window->PopupSoundOutputDevice->setCurrentIndex(0);
    EXPECT_TRUE(window->soundOutputDevice.isEmpty());
    EXPECT_FALSE(window->dirty);

    // Setting the text is enough to update the channel. Fractions are cut, so 2.9 gives 2, and
    // text that is no number gives 0.
    window->EditLeftChannel->setText(QStringLiteral("2.9"));
    EXPECT_EQ(window->leftCh, 2);
    window->EditLeftChannel->setText(QStringLiteral("abc"));
    EXPECT_EQ(window->leftCh, 0);
}

TEST_F(PlaylistInteractionTest, TheDialogsActOnTheirEntryWhereverItMoved)
{
    build({"a.wav", "DELAY 10", "b.wav", "PAUSE"});
    window->entries[0].startPlayTime = 2.7;
    window->entries[0].endPlayTime = 0.4;

    window->EntryList->selectRow(1);
    window->EntryList_DoubleClick();
    PlaylistDelayWindow* delay = PlaylistDelayWindow::existing();
    ASSERT_NE(delay, nullptr);
    EXPECT_EQ(delay->DelayField->text(), QStringLiteral("10"));
    // The order becomes a.wav, b.wav, PAUSE, DELAY. Row 1 is now b.wav, so a dialog that kept the
    // row number would change the wrong entry.
    window->MoveRow(1, 3);
    delay->DelayField->setText(QStringLiteral("12.9"));
    window->dirty = false;
    delay->OKButton_Action();
    EXPECT_EQ(window->entries[3].duration, 12) << "the delay, now the last entry";
    EXPECT_TRUE(window->dirty);

    window->EntryList->selectRow(0);
    window->EntryList_DoubleClick();
    PlaylistEntryEditCutsWindow* cuts = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* c = qobject_cast<PlaylistEntryEditCutsWindow*>(w); c && c->isVisible())
            cuts = c;
    }
    ASSERT_NE(cuts, nullptr);
    EXPECT_EQ(cuts->CutInField->text(), QStringLiteral("2"));
    EXPECT_EQ(cuts->CutOutField->text(), QStringLiteral("0"));
    window->MoveRow(0, 2);
    cuts->CutInField->setText(QStringLiteral("5"));
    cuts->OKButton_Action();
    EXPECT_EQ(window->entries[2].startPlayTime, 5.0);
    EXPECT_EQ(window->entries[2].displayTitle(), QStringLiteral("a.wav"));

    window->EntryList->selectRow(2);
    window->EntryList_DoubleClick();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* c = qobject_cast<PlaylistEntryEditCutsWindow*>(w); c && c->isVisible())
            cuts = c;
    }
    // The entry goes while its dialog is open. Delete still asks its question and gets a yes, but
    // three entries remain, so row 2, now the DELAY, is not taken in its place.
    window->deleteRow(2);
    confirmation.answer = EditingConfirmation::Answer::Action;
    cuts->DeleteButton_Action();
    EXPECT_EQ(window->numFiles(), 3) << "the entry is gone already: nothing else is deleted";
    EXPECT_EQ(confirmation.questions.back().message,
              QStringLiteral("Do you want to delete this entry from the playlist?"));

    window->EntryList->selectRow(2);
    const int before = int(QApplication::topLevelWidgets().size());
    // Clearing the selection leaves the view's current row at 2, so this shows that a double click
    // goes by the selection, not by the current row.
    window->EntryList->clearSelection();
    window->EntryList_DoubleClick();
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), before) << "no selection opens nothing";
}

TEST_F(PlaylistInteractionTest, AFileDropIsAnsweredAsACopyAndTakenAfterTheDrop)
{
    const QString one = writeFile(home() + "/one.wav", "x");
    QMimeData drop;
    drop.setUrls({QUrl::fromLocalFile(one)});
    // The drag proposes a move, but each answer has to be a copy: after an accepted move the
    // source program may remove its file.
    EXPECT_EQ(answersToAMoveProposal(*window->EntryList->viewport(), drop), "copy|copy|copy");
    EXPECT_EQ(window->numFiles(), 0) << "the file was taken inside the drop";
    // The file is taken by work queued on the event loop, which gets to run here.
    QCoreApplication::processEvents();
    ASSERT_EQ(window->numFiles(), 1);
    EXPECT_EQ(window->entries[0].file, one);
}

} // namespace
