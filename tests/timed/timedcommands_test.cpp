/*
 * Runs the application's own commands for timed playlists, from the menu, from a document opened
 * on the desktop and on quitting, and looks for the windows they leave among Qt's top-level
 * widgets. A document is opened in the background, so that work has to be finished before its
 * window can be found.
 */
#include "timed/timedtestsupport.h"

#include <QComboBox>

namespace {

using TimedCommandsTest = TimedTest;

// Qt also names hidden windows here, so being found does not mean being shown; the tests check
// that separately.
QList<TimedStartWindow*> openLists()
{
    QList<TimedStartWindow*> lists;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* l = qobject_cast<TimedStartWindow*>(w))
            lists << l;
    return lists;
}

TEST_F(TimedCommandsTest, TheFileMenuMakesOpensAndShowsTimedPlaylists)
{
    EXPECT_TRUE(application->RunMenuHandler(QStringLiteral("FileNewTimedPlayList"), -1));
    ASSERT_EQ(openLists().size(), 1);
    EXPECT_EQ(openLists()[0]->windowTitle(), QStringLiteral("Untitled"));
    EXPECT_TRUE(openLists()[0]->isVisible());
    EXPECT_EQ(openLists()[0]->PopupSoundOutputDevice->itemText(0), QStringLiteral("Default Sound Output Device"));

    // An empty answer stands for a cancelled dialog. The one list still counted is the one made
    // above.
    dialogs.openAnswer.clear();
    EXPECT_TRUE(application->RunMenuHandler(QStringLiteral("FileOpenTimedPlayList"), -1));
    EXPECT_EQ(openLists().size(), 1) << "a cancelled dialog opens nothing";
    EXPECT_TRUE(application->RunMenuHandler(QStringLiteral("FileShowTimedPlayListsWindow"), -1));
    bool browserShown = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        browserShown = browserShown || (w->inherits("TimedPlaylistsWindow") && w->isVisible());
    EXPECT_TRUE(browserShown);
}

TEST_F(TimedCommandsTest, ADesktopDocumentOpensUnderItsNameWithItsDeviceMenuFilled)
{
    const QString path = writeFile(playlistPath(QStringLiteral("Show")),
                                   QByteArray::fromHex("012d0000000001c4") + QByteArray(21, '\0'));
    application->Event_OpenDocument(path);
    finishBackgroundWork(*application);
    ASSERT_EQ(openLists().size(), 1);
    TimedStartWindow* list = openLists()[0];
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Show Timed Playlist"));
    EXPECT_EQ(list->myFile, path);
    EXPECT_GE(list->PopupSoundOutputDevice->count(), 1);
    // Filling the device menu must not count as a change, or a list merely opened would pass for
    // an edited one.
    EXPECT_FALSE(list->dirty);
    EXPECT_TRUE(list->isVisible());
}

TEST_F(TimedCommandsTest, QuittingWithoutTouchingAListLeavesItsFileAsItWas)
{
    const QByteArray bytes = QByteArray::fromHex("012d0000"
                                                 "000001c4"
                                                 "00000000"
                                                 "00000000"
                                                 "00000192"
                                                 "0000012a"
                                                 "00"
                                                 "0000"
                                                 "0000");
    const QString path = writeFile(playlistPath(QStringLiteral("Untouched")), bytes);
    application->Event_OpenDocument(path);
    finishBackgroundWork(*application);
    ASSERT_EQ(openLists().size(), 1);
    // Lets work still waiting in the event loop run before quitting, so that a late change to the
    // list would show as well.
    QCoreApplication::processEvents();
    EXPECT_TRUE(application->QuitApplication());
    QFile stored(path);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    // Compared byte for byte, so a file saved again in any other form would fail even if its
    // entries were the same.
    EXPECT_EQ(stored.readAll(), bytes);
}

} // namespace
