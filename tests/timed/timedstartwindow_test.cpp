/*
 * Drives a real TimedStartWindow through the fixture: entries go in by AddFile, AddCartFile or
 * init, and come back either as table cells or as the entries behind them. The two can differ,
 * since the table shows shortened times and a cart's current title, so several tests check both.
 * Changes made directly to an entry or a cart show in the table once CalcStats has run. Windows
 * that a test does not delete itself are left for the fixture's TearDown.
 */
#include "timed/timedtestsupport.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QTableWidget>

namespace {

using TimedStartWindowTest = TimedTest;

TEST_F(TimedStartWindowTest, ANewListHasItsLayoutAndNoEntries)
{
    TimedStartWindow* list = newList();
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Untitled"));
    EXPECT_EQ(list->size(), QSize(402, 298));
    // The menu bar's height varies with style and font, so it is asked for here instead of being
    // written into the expected minimum.
    EXPECT_EQ(list->minimumSize(), QSize(402, 64 + list->layout()->menuBar()->sizeHint().height()))
        << "64 under the menu bar";
    EXPECT_EQ(list->maximumSize(), QSize(600, 32000));
    ASSERT_EQ(list->EntryList->columnCount(), 4);
    QStringList headings;
    for (int c = 0; c < 4; ++c)
        headings << list->EntryList->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headings, QStringList({"#", "Title", "Start", "Duration"}));
    EXPECT_EQ(list->EntryList->rowCount(), 0);
    EXPECT_EQ(list->ScheduleTimer->interval(), 500);
    EXPECT_TRUE(list->ScheduleTimer->isActive());
    EXPECT_EQ(list->findChild<QLabel*>(QStringLiteral("LeftChannelLabel"))->text(), QStringLiteral("Left Channel:"));
    EXPECT_EQ(list->findChild<QLabel*>(QStringLiteral("RightChannelLabel"))->text(), QStringLiteral("Right Channel:"));
    EXPECT_FALSE(list->dirty);
    EXPECT_TRUE(application->soundFileHolders().contains(list));
    // Deleted here and not left to TearDown, because the next check is about what the destructor
    // does to the application's list of holders. From there on the pointer serves only as a value
    // to look up.
    delete list;
    EXPECT_FALSE(application->soundFileHolders().contains(list)) << "only the open racks stay registered";
}

TEST_F(TimedStartWindowTest, AtItsSmallestTheListStillShowsTheWholeChannelFields)
{
    TimedStartWindow* list = newList();
    // A height of 1 lies below the minimum, and Qt holds a resize to the minimum size, so this
    // gives the smallest window a user can reach.
    list->resize(402, 1);
    list->show();
    // Lays the window out at once; otherwise the positions read below could still be those from
    // before the resize.
    list->layout()->activate();
    const QList<QWidget*> controls{list->PopupSoundOutputDevice, list->EditLeftChannel, list->EditRightChannel};
    for (QWidget* control : controls) {
        // The controls may sit inside nested widgets, so their corners are mapped into the
        // window's coordinates before being compared with its rectangle.
        const QRect place(control->mapTo(list, QPoint(0, 0)), control->size());
        EXPECT_TRUE(list->rect().contains(place)) << control->objectName().toStdString() << " at " << place.y();
    }
    delete list;
}

TEST_F(TimedStartWindowTest, EqualStartTimesFollowTheExchangeSortNotTheOrderOfAdding)
{
    const QString file = sound(QStringLiteral("a.wav"), 1.0);
    TimedStartWindow* list = newList();
    list->AddFile(file, title("A"), 5 * 3600);
    list->AddFile(file, title("B"), 5 * 3600);
    // Each new entry goes in last and an earlier one is exchanged with it when it starts strictly
    // later. A, B, C at 5, 5 and 3 hours: C changes places with A, which leaves C, B, A, so A and
    // B have turned round without being compared as unequal.
    list->AddFile(file, title("C"), 3 * 3600);
    EXPECT_EQ(titles(*list), QStringList({"C", "B", "A"}));
    list->AddFile(file, title("D"), 0);
    // D had turned the list into D, C, A, B. E does not pass D, as both start at 0; it changes
    // places with C, and C then with A, giving D, E, C, B, A.
    list->AddFile(file, title("E"), 0);
    EXPECT_EQ(titles(*list), QStringList({"D", "E", "C", "B", "A"}))
        << "two drops at midnight keep their order, the rest is carried by the exchanges";
    EXPECT_TRUE(list->dirty);
}

TEST_F(TimedStartWindowTest, RowsShowTheMarkTitleStartAndDuration)
{
    TimedStartWindow* list = newList();
    // Both numbers have fractions to show where they are dropped: the duration is stored as 125
    // whole seconds, or 2 minutes 5, while the start keeps its 3600.9 and is cut to 01:00:00 for
    // display alone.
    list->AddFile(sound(QStringLiteral("long.wav"), 125.8), title("Long"), 3600.9);
    list->entries[0].hasPlayed = true;
    list->CalcStats();
    EXPECT_EQ(list->EntryList->Cell(0, 0), QStringLiteral("\u2022"));
    EXPECT_EQ(list->EntryList->Cell(0, 1), QStringLiteral("Long"));
    EXPECT_EQ(list->EntryList->Cell(0, 2), QStringLiteral("01:00:00"));
    // The trailing space belongs to the cell's text, so a comparison without it fails.
    EXPECT_EQ(list->EntryList->Cell(0, 3), QStringLiteral("00:02:05 "));
    EXPECT_EQ(list->entries[0].startTime, 3600.9);
    EXPECT_EQ(list->entries[0].duration, 125);
}

TEST_F(TimedStartWindowTest, AFileThatCannotBePlayedStillBecomesAnEntryAndNoFileAddsNothing)
{
    TimedStartWindow* list = newList();
    // An empty path is turned away before anything changes, so the list does not become dirty
    // either.
    list->AddFile(QString(), title("none"), 0);
    EXPECT_EQ(list->numFiles(), 0);
    EXPECT_FALSE(list->dirty);
    // The file exists but holds no audio. The entry is kept with a duration of zero, so it stays
    // visible in the list.
    list->AddFile(writeFile(home() + QStringLiteral("/noise.wav"), "not audio"), title("noise"), 10);
    ASSERT_EQ(list->numFiles(), 1);
    EXPECT_EQ(list->EntryList->Cell(0, 3), QStringLiteral("00:00:00 "));
}

TEST_F(TimedStartWindowTest, ACartEntryShowsTheCurrentTitleOfItsSlot)
{
    CartClass* cart = cartWithFile(2, 14, QStringLiteral("Jingle"));
    TimedStartWindow* list = newList();
    list->AddCartFile(2, 14, 0);
    ASSERT_EQ(list->numFiles(), 1);
    // The stored title is a reference to the slot: CART, the rack and the slot in three digits
    // each, then the cart's title when it was added. Rack 2, slot 14 gives CART002014.
    EXPECT_EQ(list->entries[0].title, QByteArray("CART002014Jingle"));
    EXPECT_EQ(list->entries[0].file, cart->file);
    EXPECT_EQ(list->entries[0].duration, 5);
    // The entry's own text still says Jingle; the table looks the slot up again and shows the
    // cart's new title.
    cart->title = QStringLiteral("Renamed");
    list->CalcStats();
    EXPECT_EQ(titles(*list), QStringList({"Renamed"}));

    // Rack 2 is open since cartWithFile, so slot 15 is refused for being empty and 75 for lying
    // beyond the rack, while racks 3 and 50 have no window here.
    list->AddCartFile(2, 15, 0);
    list->AddCartFile(3, 0, 0);
    list->AddCartFile(50, 0, 0);
    list->AddCartFile(2, 75, 0);
    EXPECT_EQ(list->numFiles(), 1) << "empty carts, racks without a window and slots beyond add nothing";
}

TEST_F(TimedStartWindowTest, InitOpensAStoredListUnderItsNameAlone)
{
    TimedStartWindow* list = newList();
    list->init(QString(), {});
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Untitled"));
    TimedStartWindow* source = newList();
    source->AddFile(sound(QStringLiteral("a.wav"), 1.0), title("a.wav"), 60);
    source->myFile = playlistPath(QStringLiteral("Morning"));
    ASSERT_TRUE(source->SaveTimedList());
    // Reading the file and filling the window are separate steps: init receives the path for the
    // title and the contents already read.
    list->init(source->myFile, TimedPlaylistFile::readFile(source->myFile, application->ourSandboxFilesFolder()));
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Morning"));
    EXPECT_EQ(titles(*list), QStringList({"a.wav"}));
    EXPECT_EQ(list->PopupSoundOutputDevice->itemText(0), QStringLiteral("Default Sound Output Device"));
    // Filling a window from its file does not count as a change, although AddFile does.
    EXPECT_FALSE(list->dirty);
}

TEST_F(TimedStartWindowTest, ItCountsItsReferencesToAManagedFile)
{
    const QString file = sound(QStringLiteral("a.wav"), 1.0);
    TimedStartWindow* list = newList();
    list->AddFile(file, title("a"), 0);
    list->AddFile(file, title("b"), 10);
    // The count is per entry, not per file, so two entries on one sound give 2. The question is
    // put with the canonical path.
    EXPECT_EQ(list->referencesTo(QFileInfo(file).canonicalFilePath()), 2);
    EXPECT_EQ(list->referencesTo(QStringLiteral("/elsewhere.wav")), 0);
}

// Deleting a long list's cells at once stalled the close: the table leaves
// the window with it and goes over the passes that follow.
TEST_F(TimedStartWindowTest, AClosedListsTableGoesOverTheFollowingPasses)
{
    TimedStartWindow* list = newList();
    list->show();
    // A QPointer turns null when its object is destroyed, which lets the test tell a table that
    // outlived its window from one deleted with it.
    const QPointer<QTableWidget> table = list->EntryList;
    delete list;
    ASSERT_FALSE(table.isNull()) << "not deleted with the window";
    EXPECT_EQ(table->parent(), nullptr);
    EXPECT_FALSE(table->isVisible());
    // Ends as soon as the table is gone; the limit of ten passes makes a table that stays a failed
    // check and not an endless loop.
    for (int pass = 0; pass < 10 && table; ++pass)
        QCoreApplication::processEvents();
    EXPECT_TRUE(table.isNull());
}

} // namespace
