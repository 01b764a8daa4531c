/*
 * Saves racks with chosen cart titles, runs the search window over the rack files and compares the
 * rows it lists. Racks and carts are indexed from 0 in the code but numbered from 1 in the rows,
 * so cart index 2 of rack index 39 is expected as rack 40, cart 3. The double-click test goes on
 * from a row to the rack window and checks that the found cart is highlighted.
 */
#include "racktools/racktooltest.h"
#include "racktools/searchwindow.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

class SearchWindowTest : public RackToolTest {
protected:
    // Rack `index` saved with the titles given to its carts.
    RackWindow* saveRack(int index, const QList<QPair<int, QString>>& titles)
    {
        RackWindow* rack = openLoadedRack(index);
        for (const auto& [n, title] : titles)
            rack->cart(n)->title = title;
        // Titles count for the search only once they are written. EXPECT is used because ASSERT
        // cannot leave a function that returns a value.
        EXPECT_TRUE(rack->WriteRack(false));
        return rack;
    }

    SearchWindow* search(const QString& text)
    {
        // One window serves all searches of a test, so each search must also replace the rows of
        // the one before.
        if (!window)
            window = SearchWindow::ShowNew();
        window->SearchField->setText(text);
        window->SearchButton_Action();
        return window;
    }

    // Each row as "rack name|title|rack number|cart number", rows joined by ";".
    std::string rows() const
    {
        QStringList all;
        for (int i = 0; i < window->ResultList->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = window->ResultList->topLevelItem(i);
            all << QStringList{row->text(0), row->text(1), row->text(2), row->text(3)}.join(u'|');
        }
        return all.join(u';').toStdString();
    }

    // Null until the first search(), so rows() may only follow one. TearDown deletes the window
    // through the window stack.
    SearchWindow* window = nullptr;
};

TEST_F(SearchWindowTest, OpensAsDesignedFromTheEditMenu)
{
    ASSERT_TRUE(application->RunMenuHandler(QStringLiteral("EditSearchForCart"), -1));
    auto* opened = qobject_cast<SearchWindow*>(application->windowStack().front());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->windowTitle(), QStringLiteral("Search"));
    EXPECT_EQ(opened->SearchButton->text(), QStringLiteral("Search"));
    EXPECT_TRUE(opened->SearchButton->isDefault());
    EXPECT_EQ(opened->ResultList->headerItem()->text(0), QStringLiteral("Rack"));
    EXPECT_EQ(opened->ResultList->headerItem()->text(1), QStringLiteral("Cart"));
    EXPECT_TRUE(opened->ResultList->isColumnHidden(2));
    EXPECT_TRUE(opened->ResultList->isColumnHidden(3));
    application->RunMenuHandler(QStringLiteral("EditSearchForCart"), -1);
    EXPECT_NE(application->windowStack().front(), opened) << "each command opens one more window";
}

TEST_F(SearchWindowTest, FindsTitlesInEveryRackFileInRackOrderAndSurvivesDamagedFiles)
{
    RackWindow* first =
        saveRack(0, {{0, QStringLiteral("Drum Roll")}, {4, QStringLiteral("BIG DRUM")}, {10, QStringLiteral("Dru m")}});
    // Saved before index 4 and still expected after it: rows follow rack order, not the order of
    // saving.
    saveRack(39, {{2, QStringLiteral("Snare drum 2")}});
    saveRack(4, {{0, QStringLiteral("drum 1")},
                 {1, QStringLiteral("drum 2")},
                 {2, QStringLiteral("drum 3")},
                 {3, QStringLiteral("drum 4")}});
    // Rack 5's file cut inside the record of its fourth cart.
    QByteArray cut = rackFileBytes(4);
    // Keeps the six bytes of the title and 14 more, so the three carts before it are complete and
    // must still be found, while the fourth is left out.
    cut.truncate(cut.indexOf("drum 4") + 20);
    writeFile(rackFile(4), cut);
    writeFile(rackFile(6), "this is not a rack");
    // Opening a FIFO for reading normally blocks until a writer appears, so a search that opened
    // this path like a plain file would hang here.
    ASSERT_EQ(mkfifo(rackFile(8).toLocal8Bit().constData(), 0600), 0);

    search(QStringLiteral("drum"));
    EXPECT_EQ(rows(), "Untitled 1|Drum Roll|1|1;Untitled 1|BIG DRUM|1|5;Untitled 5|drum 1|5|1;"
                      "Untitled 5|drum 2|5|2;Untitled 5|drum 3|5|3;Untitled 40|Snare drum 2|40|3");
    search(QStringLiteral("Drum "));
    EXPECT_EQ(rows(), "Untitled 1|Drum Roll|1|1;Untitled 5|drum 1|5|1;Untitled 5|drum 2|5|2;Untitled 5|drum 3|5|3;"
                      "Untitled 40|Snare drum 2|40|3")
        << "blanks count like any character";

    first->cart(0)->title = QStringLiteral("Renamed Unsaved");
    search(QStringLiteral("Renamed"));
    EXPECT_EQ(rows(), "") << "the search reads the files, not the open racks";
    search(QStringLiteral("roll"));
    EXPECT_EQ(rows(), "Untitled 1|Drum Roll|1|1");
    EXPECT_EQ(first->cart(0)->title, QStringLiteral("Renamed Unsaved")) << "the open rack is left alone";
}

TEST_F(SearchWindowTest, AnEmptyTextListsTheCartsThatHaveATitle)
{
    saveRack(1, {{3, QStringLiteral("Jingle")}});
    search(QString());
    EXPECT_EQ(rows(), "Untitled 2|Jingle|2|4");
    application->setOurRacksFolder(home() + QStringLiteral("/nowhere"));
    search(QStringLiteral("Jingle"));
    EXPECT_EQ(rows(), "") << "a missing racks folder gives an empty list";
}

TEST_F(SearchWindowTest, DoubleClickShowsTheFoundCartHighlightedWhereverItsRackIsInTheMenu)
{
    RackWindow* rack = saveRack(39, {{2, QStringLiteral("Station ID")}});
    rack->close();
    ASSERT_FALSE(rack->isVisible());
    {
        // Swaps menu positions 0 and 39, so rack 40 sits at the top. Code that took the menu
        // position for the rack index would now show a different rack.
        const qint64 first = application->preferences().rackMenuOrder[0];
        application->setRackAtMenuPosition(0, application->preferences().rackMenuOrder[39]);
        application->setRackAtMenuPosition(39, first);
    }
    search(QStringLiteral("station"));
    window->ResultList_DoubleClick();
    EXPECT_FALSE(rack->cart(2)->highlight) << "no row selected: nothing happens";

    window->ResultList->topLevelItem(0)->setSelected(true);
    window->ResultList_DoubleClick();
    EXPECT_TRUE(rack->isVisible());
    EXPECT_TRUE(rack->cart(2)->highlight);
    EXPECT_EQ(rows(), "Untitled 40|Station ID|40|3") << "the window keeps its rows";

    saveRack(41, {{0, QStringLiteral("Station Close")}});
    // The rack file stays on disk while the slot is emptied; without the null, racks() could go on
    // handing out a deleted window.
    delete application->racks()[41];
    application->setRack(41, nullptr);
    search(QStringLiteral("close"));
    window->ResultList->topLevelItem(0)->setSelected(true);
    window->ResultList_DoubleClick();
    ASSERT_NE(application->racks()[41], nullptr) << "a rack without a window is opened";
    // The newly opened rack has to finish loading before its carts are checked, and the highlight
    // must outlast that.
    finishLoading(*application->racks()[41]);
    EXPECT_TRUE(application->racks()[41]->cart(0)->highlight);
}

// A missing file whose folder still exists starts the search for a moved
// file, thousands of folder entries per cart; titles are all a search needs.
TEST_F(SearchWindowTest, FindsTitlesWithoutLookingForTheCartsSoundFiles)
{
    const QString folder = home() + QStringLiteral("/unplugged");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString sound = folder + QStringLiteral("/gone.wav");
    writeFile(sound, "RIFF");
    RackWindow* rack = openLoadedRack(2);
    rack->cart(6)->file = sound;
    rack->cart(6)->title = QStringLiteral("Gone Jingle");
    ASSERT_TRUE(rack->WriteRack(false));
    // Makes sure the saved rack names the sound; otherwise the folder check below would pass with
    // nothing to look for.
    ASSERT_TRUE(rackFileBytes(2).contains(QFile::encodeName(sound)));
    ASSERT_TRUE(QFile::remove(sound));

    // The watch starts after the setup has written and removed the file, so those steps leave no
    // events in it. IN_OPEN also reports opening the folder itself, and with IN_NONBLOCK a read
    // without events returns -1 at once instead of waiting.
    const int watcher = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watcher, 0);
    ASSERT_GE(inotify_add_watch(watcher, QFile::encodeName(folder).constData(), IN_OPEN), 0);
    search(QStringLiteral("jingle"));
    char events[4096];
    const ssize_t opened = read(watcher, events, sizeof events);
    close(watcher);
    EXPECT_EQ(rows(), "Untitled 3|Gone Jingle|3|7");
    EXPECT_LT(opened, 0) << "the folder of a cart's missing file was searched";
}
