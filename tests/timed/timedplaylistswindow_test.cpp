/*
 * Checks the browser window that lists the timed playlists in the playlist folder. Files with
 * chosen first bytes show which ones it accepts and where its entry count comes from. A second
 * test saves a list while the browser is open, then opens it from its row. ShowShared gives one
 * window for all callers, so rows can be checked on the pointer first received.
 */
#include "timed/timedplaylistswindow.h"
#include "timed/timedtestsupport.h"

#include <QTableWidget>
#include <sys/stat.h>

namespace {

using TimedPlaylistsWindowTest = TimedTest;

// Joins name and count as "Timed=2" and sorts the result, so the checks do not depend on the
// table's row order.
QStringList rows(const TimedPlaylistsWindow& browser)
{
    QStringList all;
    for (int r = 0; r < browser.PlaylistTable->rowCount(); ++r)
        all << browser.PlaylistTable->item(r, 1)->text() + QLatin1Char('=') + browser.PlaylistTable->item(r, 2)->text();
    all.sort();
    return all;
}

// The first two bytes are a signed number that must be at least 301, the next two the count.
// "Hello" passes: "He" is 18533 and "ll" is 27756. 8000 is negative, and one byte is too short.
TEST_F(TimedPlaylistsWindowTest, ListsEveryFileThatBeginsWith301OrMore)
{
    writeFile(playlistPath(QStringLiteral("Timed")), QByteArray::fromHex("012d0002"));
    writeFile(playlistPath(QStringLiteral("Playlist")), QByteArray::fromHex("00ca0005"));
    writeFile(playlistPath(QStringLiteral("Rack")), QByteArray::fromHex("00650001"));
    writeFile(playlistPath(QStringLiteral("Text")), "Hello");
    writeFile(playlistPath(QStringLiteral("High")), QByteArray::fromHex("80000001"));
    writeFile(playlistPath(QStringLiteral("Short")), QByteArray::fromHex("01"));
    QDir().mkpath(playlistPath(QStringLiteral("Folder")));
    ASSERT_EQ(::mkfifo(playlistPath(QStringLiteral("Pipe")).toLocal8Bit().constData(), 0600), 0);
    TimedPlaylistsWindow* browser = TimedPlaylistsWindow::ShowShared();
    EXPECT_EQ(browser->windowTitle(), QStringLiteral("Timed Playlists"));
    EXPECT_EQ(browser->PlaylistTable->horizontalHeaderItem(1)->text(), QStringLiteral("Name"));
    EXPECT_EQ(browser->PlaylistTable->horizontalHeaderItem(2)->text(), QStringLiteral("Entries"));
    EXPECT_EQ(rows(*browser), QStringList({"Text=27756", "Timed=2"}));
    EXPECT_EQ(TimedPlaylistsWindow::ShowShared(), browser);
}

TEST_F(TimedPlaylistsWindowTest, ASaveUpdatesTheOpenBrowserAndADoubleClickOpensTheList)
{
    // The browser opens before the save, so the new row can only come from an update.
    TimedPlaylistsWindow* browser = TimedPlaylistsWindow::ShowShared();
    EXPECT_EQ(browser->PlaylistTable->rowCount(), 0);
    TimedStartWindow* list = newList();
    list->AddFile(sound(QStringLiteral("a.wav"), 1.0), title("a.wav"), 10);
    list->myFile = playlistPath(QStringLiteral("Evening"));
    ASSERT_TRUE(list->SaveTimedList());
    EXPECT_EQ(rows(*browser), QStringList({"Evening=1"}));
    // The handler is called directly and works on the current row, so a cell must be selected
    // first.
    browser->PlaylistTable->setCurrentCell(0, 1);
    browser->PlaylistTable_DoubleClick();
    browser->PlaylistTable_DoubleClick();
    finishBackgroundWork(*application);
    QList<TimedStartWindow*> opened;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* l = qobject_cast<TimedStartWindow*>(w); l && l != list)
            opened << l;
    ASSERT_EQ(opened.size(), 2) << "every double-click opens a further window";
    // Opened from the browser, the list carries the bare file name as its title.
    EXPECT_EQ(opened[0]->windowTitle(), QStringLiteral("Evening"));
    EXPECT_EQ(titles(*opened[0]), QStringList({"a.wav"}));
}

} // namespace
