/*
 * Checks the playlist window's entries and the table and status drawn from them: adding, moving
 * and removing entries, working out start times and refreshing the display. Several tests write
 * straight into the fields of an entry or a fake player and then call CalcStats or
 * StatusTimer_Action, which has to happen before the results are read. `build` appends to the
 * window's list, so a test that needs a clean start replaces the window.
 */
#include "playlist/playlistentrylist.h"
#include "playlisttestsupport.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>

namespace {

class PlaylistModelTest : public PlaylistTest {
protected:
    QStringList titles() const
    {
        QStringList out;
        for (const PlaylistEntry& e : window->entries)
            out << e.displayTitle();
        return out;
    }
    QString cell(int row, int column) const
    {
        const QTableWidgetItem* item = window->EntryList->item(row, column);
        return item ? item->text() : QString();
    }
};

TEST_F(PlaylistModelTest, ANewWindowStartsEmptyAndStopped)
{
    EXPECT_EQ(window->numFiles(), 0);
    EXPECT_EQ(window->currentTrack, 0);
    EXPECT_EQ(window->lastRowClicked, -1);
    EXPECT_FALSE(window->playing);
    EXPECT_FALSE(window->paused);
    EXPECT_EQ(window->fadingOutVolume, 255.0);
    EXPECT_EQ(window->fadingInVolume, 0.0);
    EXPECT_EQ(window->crossFadeTime, 0);
    // With no cross-fade the rate is the full level, so a single step would cover the whole range
    // from 255 to 0.
    EXPECT_EQ(window->fadeRate, 255.0);
    EXPECT_TRUE(window->sequencer->isActive());
    EXPECT_TRUE(window->playerPoll->isActive());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Untitled"));
    EXPECT_EQ(window->Width(), 601);
    EXPECT_EQ(window->Height(), 470);
    const QStringList headings = {" ", "Title", "Start", "Duration", "Cut In Time", "Cut Out Time"};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(window->EntryList->horizontalHeaderItem(c)->text(), headings[c]);
    window->show();
    window->setHeight(600);
    // QRect::bottom() is the last row of pixels inside the widget, so one is added to compare it
    // with a height.
    EXPECT_EQ(window->EntryList->geometry().bottom() + 1, window->centralWidget()->height())
        << "the list ends at the bottom of the window";
}

TEST_F(PlaylistModelTest, AddFileTellsEntryKindsByTitle)
{
    struct Case {
        const char* name;
        QString title;
        double cutIn, cutOut;
        bool pause, delay, hasPlayer;
        qint64 duration;
        QString storedTitle;
        double storedCutIn;
    };
    // The title decides the kind, and a number after the delay title is taken off and kept as
    // whole seconds: "7.9" becomes 7. A pause loses its cuts, 3 becoming 0, while a file keeps its
    // cut in. Only a file gets a player.
    const Case cases[] = {
        {"pause drops file and cuts", "PAUSE PLAYBACK", 3, 4, true, false, false, 0, "PAUSE PLAYBACK", 0},
        {"delay of 12", "DELAY PLAYBACK 12", 0, 0, false, true, false, 12, "DELAY PLAYBACK", 0},
        {"bare delay", "DELAY PLAYBACK", 0, 0, false, true, false, 0, "DELAY PLAYBACK", 0},
        {"fractional delay", "DELAY PLAYBACK 7.9", 0, 0, false, true, false, 7, "DELAY PLAYBACK", 0},
        {"file with cuts kept", "185.7s.wav", 2.5, -1, false, false, true, 185, "185.7s.wav", 2.5},
    };
    for (const Case& c : cases) {
        window->AddFile(c.pause || c.delay ? QString() : home() + "/" + c.title, c.title, c.cutIn, c.cutOut);
        const PlaylistEntry& e = window->entries.back();
        EXPECT_EQ(e.isPause(), c.pause) << c.name;
        EXPECT_EQ(e.isDelay(), c.delay) << c.name;
        EXPECT_EQ(e.movie != nullptr, c.hasPlayer) << c.name;
        EXPECT_EQ(e.duration, c.duration) << c.name;
        EXPECT_EQ(e.displayTitle(), c.storedTitle) << c.name;
        EXPECT_EQ(e.startPlayTime, c.storedCutIn) << c.name;
    }
    EXPECT_FALSE(window->dirty) << "AddFile does not mark the playlist changed";
    // AddDelay, unlike AddFile, marks the playlist as changed; its delay starts at 10 seconds.
    window->AddDelay();
    EXPECT_EQ(window->entries.back().duration, 10);
    EXPECT_TRUE(window->dirty);
}

TEST_F(PlaylistModelTest, MoveRowReordersAndTheIndicesFollowTheirEntries)
{
    // The current entry starts on "B" and stays on it.
    const struct {
        // `to` is the index the entry ends up at: moving A from 0 to 2 gives BCAD, and B goes from
        // 1 to 0. A target past the end, such as 9, means the last place; a source of -1 changes
        // nothing.
        qint64 from, to;
        const char* order;
        qint64 current;
    } moves[] = {{0, 2, "BCAD", 0}, {3, 0, "DABC", 2}, {1, 9, "ACDB", 3}, {1, 1, "ABCD", 1}, {-1, 2, "ABCD", 1}};
    for (const auto& m : moves) {
        delete window.data();
        window = new PlayListWindow;
        build({"A", "B", "C", "D"});
        window->currentTrack = 1;
        window->MoveRow(m.from, m.to);
        EXPECT_EQ(titles().join(QString()), QString::fromLatin1(m.order)) << m.from << "->" << m.to;
        EXPECT_EQ(window->currentTrack, m.current) << m.from << "->" << m.to;
        EXPECT_EQ(window->entries[window->currentTrack].displayTitle(), QStringLiteral("B"));
    }
}

TEST_F(PlaylistModelTest, RemovalsTakeTheRightEntry)
{
    build({"A", "B", "C"});
    // The cut in marks C, so finding 4 at index 1 after the deletion shows that the entry's data
    // moved up with its title.
    window->entries[2].startPlayTime = 4;
    window->deleteRow(1);
    EXPECT_EQ(titles(), QStringList({"A", "C"}));
    EXPECT_EQ(window->entries[1].startPlayTime, 4.0);
    EXPECT_TRUE(window->dirty);
    window->dirty = false;
    window->EntryList->clearSelection();
    EXPECT_TRUE(window->_EditClear_Action());
    EXPECT_EQ(window->numFiles(), 2) << "Clear without a selection";
    EXPECT_FALSE(window->dirty);
    window->deleteRow(5);
    window->deleteRow(-1);
    EXPECT_EQ(window->numFiles(), 2);

    build({"D"});
    window->currentTrack = 2;
    window->EntryList->selectRow(0);
    EXPECT_TRUE(window->_EditDeletePlaylistTrack_Action());
    EXPECT_EQ(titles(), QStringList({"A", "C"})) << "the current entry goes, not the selected row";
    // The index is not pulled back when the last entry goes: there are 2 entries and the current
    // index is 2. Code that reads entries[currentTrack] has to check the range first.
    EXPECT_EQ(window->currentTrack, 2) << "past the last entry";
    EXPECT_TRUE(window->_EditDeletePlaylistTrack_Action()) << "no entry: nothing";
    EXPECT_EQ(window->numFiles(), 2);
    EXPECT_FALSE(window->_EditCut_Action());
}

TEST_F(PlaylistModelTest, DeletedManagedCopiesGoOnlyWhenTheDeletionIsSaved)
{
    application->setPreference(&Preferences::prefsCopyFilesToOurSpecialFolder, true);
    application->CreateSandboxFilesFolderIfNeeded();
    const QString managed = writeFile(application->ourSandboxFilesFolder() + "/copy.wav", "RIFF");
    const QString shared = writeFile(application->ourSandboxFilesFolder() + "/shared.wav", "RIFF");
    window->AddFile(managed, QStringLiteral("copy"), 0, 0);
    window->AddFile(shared, QStringLiteral("shared"), 0, 0);
    window->AddFile(shared, QStringLiteral("shared again"), 0, 0);
    // The current entry is 0 both times, so these take "copy" and then "shared". "shared again"
    // stays and still names the same file, which is why that file must survive.
    window->_EditDeletePlaylistTrack_Action();
    window->_EditDeletePlaylistTrack_Action();
    EXPECT_TRUE(QFile::exists(managed)) << "kept until saved";
    window->myFile = documents() + "/list";
    ASSERT_TRUE(window->SavePlayList());
    application->FinishSandboxDeletions();
    EXPECT_FALSE(QFile::exists(managed));
    EXPECT_TRUE(QFile::exists(shared)) << "another entry still uses it";
}

TEST_F(PlaylistModelTest, RowsShowStartsDurationsCutsAndTheMark)
{
    build({"100s.wav", "PAUSE", "60s.wav", "DELAY 10", "10s.wav"});
    window->entries[0].startPlayTime = 2.5;
    window->entries[0].endPlayTime = 1.5;
    window->currentTrack = 2;
    window->CalcStats();
    // Row 0 plays 100 - 2.5 - 1.5 = 96 seconds, shown as 00:01:36, which is also the start of the
    // next row. The pause adds nothing, the 60 second file leads to 156 and the delay adds 10, so
    // the last row starts at 166, or 00:02:46.
    const char* expected[][6] = {
        {" ", "100s.wav", "00:00:00", "00:01:36", "2.5", "1.5"},
        {" ", "PAUSE PLAYBACK", "00:01:36", "00:00:00", "0", "0"},
        {"\u2022", "60s.wav", "00:01:36", "00:01:00", "0", "0"},
        {" ", "DELAY PLAYBACK", "00:02:36", "00:00:10", "0", "0"},
        {" ", "10s.wav", "00:02:46", "00:00:10", "0", "0"},
    };
    ASSERT_EQ(window->EntryList->rowCount(), 5);
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(cell(r, c), QString::fromUtf8(expected[r][c])) << r << "," << c;
    }
    EXPECT_TRUE(window->StaticStatus->text().isEmpty());
    // The window is not shown in this test, so isVisible() would be false in any case;
    // isVisibleTo() asks about the bar itself.
    EXPECT_FALSE(window->StatusProgressBar->isVisibleTo(window));
}

TEST_F(PlaylistModelTest, FractionsOfCutsAreDroppedAtEveryStart)
{
    build({"A", "B", "C"});
    window->entries[0].startPlayTime = 0.5;
    window->entries[1].startPlayTime = 0.5;
    window->CalcStats();
    // Files are 10 seconds long here. The second start is 9.5 cut to 9, and the third is 9 + 9.5 =
    // 18.5 cut to 18; carrying the fractions through would give 19.
    EXPECT_EQ(window->entries[1].startTime, 9);
    EXPECT_EQ(window->entries[2].startTime, 18);
}

TEST_F(PlaylistModelTest, TheStatusShowsThePlayingEntryMeasuredOverItsWholeFile)
{
    build({"180s.wav"});
    window->entries[0].startPlayTime = 10;
    window->PlayButton_Action();
    // Elapsed and remaining time ignore the cut in of 10: position 20 of 180 shows 20 gone and 160
    // left.
    player(0)->position = 20;
    window->StatusTimer_Action();
    EXPECT_EQ(window->StaticStatus->text(), QStringLiteral("180s.wav"));
    EXPECT_EQ(window->StatusElapsedLabel->text(), QStringLiteral("00:00:20"));
    EXPECT_EQ(window->StatusRemainingLabel->text(), QStringLiteral("00:02:40"));
    EXPECT_EQ(window->StatusProgressBar->maximum(), 180);
    EXPECT_EQ(window->StatusProgressBar->value(), 20);
    EXPECT_TRUE(window->StatusProgressBar->isVisibleTo(window));
}

TEST_F(PlaylistModelTest, TheRefreshLeavesAnOpenCellEditorTheSelectionAndTheScrollPosition)
{
    for (int i = 0; i < 40; ++i)
        build({"10s.wav"});
    window->show();
    window->EntryList->selectRow(30);
    window->EntryList->scrollToBottom();
    const int scrolled = window->EntryList->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    QTableWidgetItem* cutIn = window->EntryList->item(35, 4);
    window->EntryList->setCurrentItem(cutIn);
    window->EntryList->editItem(cutIn);
    // A QPointer turns null when the editor is destroyed, so a refresh that rebuilt the cells
    // would fail the second assert instead of leaving a dangling pointer.
    QPointer<QLineEdit> editor = window->EntryList->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("12"));
    window->StatusTimer_Action();
    window->StatusTimer_Action();
    ASSERT_NE(editor, nullptr) << "the editor is still open";
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), QStringLiteral("12"));
    EXPECT_EQ(window->EntryList->currentRowIndex(), 35);
    EXPECT_EQ(window->EntryList->verticalScrollBar()->value(), scrolled);
}

} // namespace
