/*
 * Drives the timed playlist's editing handlers directly: drops, typed start times, copy and paste,
 * clearing, Escape and heading clicks. The tests build a list through the shared fixture, call the
 * handler that the grid would call, and compare the entries with the grid's cells, the play marks
 * and the dirty flag. Where a drop does its work later, the copies or the event loop must be run
 * before the entries can be looked at. Tests that need sound set the time of day first and then
 * run the schedule by hand.
 */
#include "app/droppedfilecopies.h"
#include "app/menubar.h"
#include "common/cartdragdata.h"
#include "support/dropevents.h"
#include "timed/shiftstarttimeswindow.h"
#include "timed/timedtestsupport.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace {

class TimedEditingTest : public TimedTest {
protected:
    // Setting the current cell sends no click by itself, so the click handler is called as well.
    static void click(TimedStartWindow& list, int row)
    {
        list.EntryList->setCurrentCell(row, 1);
        list.EntryList_CellClick(row, 1);
    }
    // Puts the text into the Start column and then reports the lost focus, which is the moment the
    // list reads the cell and sorts itself again.
    static void editStart(TimedStartWindow& list, int row, const QString& text)
    {
        list.EntryList->SetCell(row, 2, text);
        list.EntryList_CellLostFocus(row, 2);
    }
    bool enabledByTheList(TimedStartWindow& list, const char* item)
    {
        QAction* action = application->menuBar().Item(QString::fromLatin1(item));
        // Disabled first, so that a true result can only come from the two handlers below and not
        // from an earlier call.
        action->setEnabled(false);
        list.EntryList->Event_EnableMenuItems();
        list.Event_EnableMenuItems();
        return action->isEnabled();
    }
};

TEST_F(TimedEditingTest, DroppedFilesStartAtMidnightUnderTheirNames)
{
    TimedStartWindow* list = newList();
    list->AddFile(sound(QStringLiteral("later.wav"), 1.0), title("later.wav"), 600);
    QMimeData files;
    // The web address and home() add nothing: five URLs give three new entries. The files start at
    // 0 and so come before the entry at 600, in the order of the drop.
    files.setUrls({QUrl::fromLocalFile(sound(QStringLiteral("one.wav"), 1.0)),
                   QUrl::fromLocalFile(sound(QStringLiteral("two.wav"), 1.0)),
                   QUrl(QStringLiteral("https://example.org/x.wav")), QUrl::fromLocalFile(home()),
                   QUrl::fromLocalFile(sound(QStringLiteral("three.wav"), 1.0))});
    list->dirty = false;
    list->EntryList_DropObject(&files, false);
    EXPECT_EQ(titles(*list), QStringList({"one.wav", "two.wav", "three.wav", "later.wav"}));
    EXPECT_EQ(list->EntryList->Cell(0, 2), QStringLiteral("00:00:00"));
    EXPECT_TRUE(list->dirty);
}

TEST_F(TimedEditingTest, WithManagedCopiesDroppedFilesAreAddedInTheirOrderOnceCopied)
{
    application->setPreference(&Preferences::prefsCopyFilesToOurSpecialFolder, true);
    TimedStartWindow* list = newList();
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(sound(QStringLiteral("one.wav"), 1.0)),
                   QUrl::fromLocalFile(sound(QStringLiteral("two.wav"), 1.0)),
                   QUrl::fromLocalFile(sound(QStringLiteral("three.wav"), 1.0))});
    list->EntryList_DropObject(&files, false);
    EXPECT_EQ(list->numFiles(), 0) << "the drop waited for its copies";
    // The entries are added when their copies are done, so the list stays empty until this call.
    application->droppedFileCopies().finish();
    EXPECT_EQ(titles(*list), QStringList({"one.wav", "two.wav", "three.wav"}));
    EXPECT_EQ(QFileInfo(list->entries[2].file).absolutePath(), application->ourSandboxFilesFolder());

    // This list is deleted while its copies are pending. Finishing them must not reach the deleted
    // list, and the folder must still hold just the three files of the first drop.
    TimedStartWindow* closed = newList();
    closed->EntryList_DropObject(&files, false);
    delete closed;
    application->droppedFileCopies().finish();
    EXPECT_EQ(QDir(application->ourSandboxFilesFolder()).entryList(QDir::Files).size(), 3)
        << "the closed list's copies are removed";
}

TEST_F(TimedEditingTest, ACartIsDroppedOnlyFromThisProgram)
{
    cartWithFile(2, 14, QStringLiteral("Jingle"));
    TimedStartWindow* list = newList();
    std::unique_ptr<QMimeData> drag(CartDragData::makeMimeData({2, 14}));
    // The second argument says whether the drag began in this program. The same data is refused
    // with false and taken with true.
    list->EntryList_DropObject(drag.get(), false);
    EXPECT_EQ(list->numFiles(), 0);
    list->EntryList_DropObject(drag.get(), true);
    ASSERT_EQ(list->numFiles(), 1);
    EXPECT_EQ(list->entries[0].title, QByteArray("CART002014Jingle"));
    EXPECT_EQ(list->entries[0].startTime, 0.0);
    QMimeData bad;
    // Coming from this program is not enough: the data must also name a slot that exists, or the
    // list stays as it was.
    bad.setData(CartDragData::mimeType, "2 99");
    list->EntryList_DropObject(&bad, true);
    EXPECT_EQ(list->numFiles(), 1);
}

TEST_F(TimedEditingTest, AStartCellReadsHoursMinutesAndSeconds)
{
    TimedStartWindow* list = newList();
    list->AddFile(sound(QStringLiteral("a.wav"), 1.0), title("a"), 0);
    // A number alone counts as hours, so "90" is stored as 90 * 3600 = 324000. The stored value
    // may pass a day, while the cell shows it within one: 324000 - 3 * 86400 = 64800, which is
    // 18:00:00. Fractions of a second are dropped and letters count as midnight.
    const struct {
        const char* typed;
        double stored;
        const char* shown;
    } cases[] = {{"1:30", 5400, "01:30:00"},
                 {"90", 324000, "18:00:00"},
                 {"25:00:00", 90000, "01:00:00"},
                 {"letters", 0, "00:00:00"},
                 {"0:0:59.9", 59, "00:00:59"}};
    for (const auto& c : cases) {
        // Both flags are set to the opposite of what the edit must leave, so each case proves the
        // change anew.
        list->entries[0].hasPlayed = true;
        list->dirty = false;
        editStart(*list, 0, QString::fromLatin1(c.typed));
        EXPECT_EQ(list->entries[0].startTime, c.stored) << c.typed;
        EXPECT_EQ(list->EntryList->Cell(0, 2), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_FALSE(list->entries[0].hasPlayed) << c.typed;
        EXPECT_TRUE(list->dirty) << c.typed;
    }
    // The title column is given a valid time, yet the start keeps the 59 seconds of the last case
    // above.
    list->EntryList->SetCell(0, 1, QStringLiteral("2:0:0"));
    list->EntryList_CellLostFocus(0, 1);
    EXPECT_EQ(list->entries[0].startTime, 59.0) << "only the Start column is read";
}

TEST_F(TimedEditingTest, AnEditedStartMovesTheEntryWithItsMarks)
{
    const QString file = sound(QStringLiteral("a.wav"), 1.0);
    TimedStartWindow* list = newList();
    list->AddFile(file, title("A"), 100);
    list->AddFile(file, title("B"), 200);
    list->entries[1].hasPlayed = true;
    // Five minutes are 300 seconds, which puts A behind B at 200. B's played mark has to travel
    // with it from row 1 to row 0.
    editStart(*list, 0, QStringLiteral("0:5:0"));
    EXPECT_EQ(titles(*list), QStringList({"B", "A"}));
    EXPECT_TRUE(list->entries[0].hasPlayed);
    EXPECT_EQ(list->EntryList->Cell(0, 0), QStringLiteral("\u2022"));
}

TEST_F(TimedEditingTest, PasteAddsTheRowClickedLastAndKeepsTheExchangeOrder)
{
    const QString file = sound(QStringLiteral("a.wav"), 1.0);
    TimedStartWindow* list = newList();
    // The orders here fit a sort that runs after each added entry and exchanges pairs that are out
    // of order, which does not keep equal starts in place. A, B and then C at three hours: C
    // changes places with A, which gives C, B, A. Another sort would give other orders for equal
    // starts.
    list->AddFile(file, title("A"), 5 * 3600);
    list->AddFile(file, title("B"), 5 * 3600);
    list->AddFile(file, title("C"), 3 * 3600);
    list->AddFile(file, title("D"), 6 * 3600);
    ASSERT_EQ(titles(*list), QStringList({"C", "B", "A", "D"}));
    EXPECT_FALSE(enabledByTheList(*list, "EditPaste"));
    click(*list, 3);
    EXPECT_TRUE(enabledByTheList(*list, "EditCopy"));
    EXPECT_FALSE(enabledByTheList(*list, "EditPaste")) << "clicks alone arm nothing";
    list->EntryList->EditCopy();
    EXPECT_TRUE(enabledByTheList(*list, "EditPaste"));
    // D was the row at the time of Copy, but this later click decides what is pasted: C. Copy only
    // arms the Paste command.
    click(*list, 0);
    list->EntryList->EditPaste();
    EXPECT_EQ(titles(*list), QStringList({"C", "C", "A", "B", "D"})) << "the row clicked after Copy";
    list->EntryList->EditPaste();
    EXPECT_EQ(titles(*list), QStringList({"C", "C", "C", "B", "A", "D"}));
    EXPECT_EQ(list->entries[0].startTime, 3 * 3600.0);
}

TEST_F(TimedEditingTest, APastedCartStartsAtMidnightAndAFileAtItsTime)
{
    cartWithFile(2, 14, QStringLiteral("Jingle"));
    TimedStartWindow* list = newList();
    list->AddCartFile(2, 14, 0);
    list->AddFile(sound(QStringLiteral("a.wav"), 1.0), title("a"), 0);
    // Row 0 is edited twice on purpose. The first edit moves the cart to ten hours and so behind
    // the file, which leaves the file in row 0 for the second edit.
    editStart(*list, 0, QStringLiteral("10"));
    editStart(*list, 0, QStringLiteral("10"));
    ASSERT_EQ(list->entries[0].startTime, 36000.0);
    ASSERT_EQ(list->entries[1].startTime, 36000.0);
    list->EntryList->EditCopy();
    click(*list, 0);
    list->EntryList->EditPaste();
    click(*list, 1);
    list->EntryList->EditPaste();
    ASSERT_EQ(list->numFiles(), 4);
    // Counted by title and start rather than by row, because the cart pasted at 0 moves to the
    // front and changes the order of the equal starts. Four bytes of the title are enough to tell
    // a cart from the file.
    QStringList kinds;
    for (const TimedEntry& e : list->entries)
        kinds << QString::fromUtf8(e.title.left(4)) + QLatin1Char('@') + QString::number(e.startTime);
    EXPECT_EQ(kinds.count(QStringLiteral("a@36000")), 2);
    EXPECT_EQ(kinds.count(QStringLiteral("CART@0")), 1);
}

TEST_F(TimedEditingTest, ClearRemovesTheSelectedEntryAndSilencesIt)
{
    const QString file = sound(QStringLiteral("a.wav"), 30.0);
    TimedStartWindow* list = newList();
    list->AddFile(file, title("A"), 5);
    list->AddFile(file, title("B"), 20);
    list->AddFile(file, title("C"), 30);
    list->entries[2].hasPlayed = true;
    // Clear needs a selected row, while resetting the start times only needs entries in the list.
    EXPECT_FALSE(enabledByTheList(*list, "EditClear"));
    EXPECT_TRUE(enabledByTheList(*list, "ManagementResetStartTimes"));
    // At 20 seconds A is 15 late, beyond the ten seconds in which an entry may still start, and C
    // is not due before 30. B alone sounds.
    setTimeOfDay(20);
    list->ScheduleTimer_Action();
    ASSERT_TRUE(sounding(list->entries[1]));
    SoundPlayer* removedPlayer = list->entries[1].movie.get();
    ASSERT_TRUE(removedPlayer->player->isPlaying());
    list->EntryList->selectRow(1);
    EXPECT_TRUE(enabledByTheList(*list, "EditClear"));
    list->dirty = false;
    EXPECT_TRUE(list->EditClear());
    EXPECT_EQ(titles(*list), QStringList({"A", "C"}));
    EXPECT_TRUE(list->entries[1].hasPlayed) << "marks stay with their entries";
    EXPECT_TRUE(list->dirty);
    // The list works out its playing flag during a tick, so the flag is read after one. With B
    // gone nothing sounds any more.
    list->ScheduleTimer_Action();
    EXPECT_FALSE(list->playing);
    // Without a selection or a current row the command still reports true, but must remove
    // nothing.
    list->EntryList->clearSelection();
    list->EntryList->setCurrentCell(-1, -1);
    EXPECT_TRUE(list->EditClear());
    EXPECT_EQ(list->numFiles(), 2);
}

TEST_F(TimedEditingTest, EscapeStopsTheRacksButNotTheList)
{
    CartClass* cart = cartWithFile(0, 0, QStringLiteral("Cart"), 30.0);
    TimedStartWindow* list = newList();
    list->AddFile(sound(QStringLiteral("a.wav"), 30.0), title("a"), 10);
    setTimeOfDay(10);
    list->ScheduleTimer_Action();
    cart->Play();
    ASSERT_TRUE(cart->playing);
    // True means the key was handled. Escape stops the cart but must leave the list's own entry
    // sounding; a key with no meaning here gives false.
    EXPECT_TRUE(list->Event_KeyDown(QStringLiteral("\x1b")));
    EXPECT_FALSE(cart->playing);
    EXPECT_TRUE(sounding(list->entries[0]));
    EXPECT_FALSE(list->Event_KeyDown(QStringLiteral("x")));
}

TEST_F(TimedEditingTest, ClickingAHeadingLeavesTheOrder)
{
    TimedStartWindow* list = newList();
    // The titles run against the alphabet, so a sort by the title column would show. Rows have to
    // stay in the order of their start times.
    list->AddFile(sound(QStringLiteral("a.wav"), 1.0), title("B"), 10);
    list->AddFile(sound(QStringLiteral("a.wav"), 1.0), title("A"), 20);
    EXPECT_TRUE(list->EntryList_SortColumn(1));
    EXPECT_EQ(titles(*list), QStringList({"B", "A"}));
}

TEST_F(TimedEditingTest, AFileDropIsAnsweredAsACopyAndTakenAfterTheDrop)
{
    TimedStartWindow* list = newList();
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(sound(QStringLiteral("one.wav"), 1.0))});
    // A program that offers a move may delete its files once the move is accepted, so each answer
    // has to be a copy.
    EXPECT_EQ(answersToAMoveProposal(*list->EntryList->viewport(), files), "copy|copy|copy");
    EXPECT_EQ(list->numFiles(), 0) << "the file was taken inside the drop";
    // The drop only leaves the work to the event loop, which runs here and adds the entry.
    QCoreApplication::processEvents();
    EXPECT_EQ(titles(*list), QStringList({"one.wav"}));
}

} // namespace
