/*
 * Checks the menu bar: which items it holds, when they are enabled and who handles a choice. One
 * MenuBar owns a single set of actions, and createMenuBar() shows those same actions in each
 * window's bar. EnableMenuItems() works out the enabled state afresh from the application and the
 * visible front window, so tests call it after changing either. Triggering an action sends the
 * choice to the focused control, the front window or the application.
 */
#include "app/menubar.h"
#include "app/shelltestsupport.h"
#include "support/apptest.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <memory>

namespace {

// One expected menu item. The name is both the action's object name and the key for Item(); a
// caption of "-" stands for a separator.
struct ItemCase {
    const char* menu;
    const char* name;
    const char* caption;
    const char* shortcut; // as Qt writes it
    // The flag AutoEnable() must report. Further down, "FileSaveRack" has it set and becomes
    // available once the front window binds a handler, while "RacksRename" has it clear and
    // becomes available once the window lists it in enables.
    bool autoEnable;
};

// Row order matters: within one menu the rows must follow the order of the items, so a new item
// needs its row at the same place. RacksMenu has just its fixed first item here, because the fifty
// rack items are checked on their own.
const ItemCase menuTree[] = {
    {"FileMenu", "FilePlayListsWindow", "Show Play Lists Window", "Ctrl+Shift+P", true},
    {"FileMenu", "FileShowTimedPlayListsWindow", "Show Timed Play Lists Window", "Ctrl+Shift+T", true},
    {"FileMenu", "FileNewPlayList", "New Play List", "Ctrl+N", true},
    {"FileMenu", "FileOpenPlayList", "Open Play List...", "Ctrl+O", true},
    {"FileMenu", "FileSavePlaylist", "Save Playlist...", "", true},
    {"FileMenu", "FileNewTimedPlayList", "New Timed Play List", "", true},
    {"FileMenu", "FileOpenTimedPlayList", "Open Timed Play List...", "", true},
    {"FileMenu", "FileCloseWind", "Close Window", "Ctrl+W", false},
    {"FileMenu", "FileAboutVelmora", "About Velmora...", "", true},
    {"FileMenu", "FileGoToVelmoraWebsite", "Go To Velmora Website...", "", false},
    {"FileMenu", "FileCheckForLatestVersion", "Check For Latest Version...", "", false},
    {"FileMenu", "FileAddFileToPlaylist", "Add File To Playlist", "", true},
    {"FileMenu", "FileSaveRack", "Save Rack", "Ctrl+S", true},
    {"FileMenu", "FileQuit", "Quit", "Ctrl+Q", true},
    {"EditMenu", "EditUndo", "&Undo", "Ctrl+Z", true},
    {"EditMenu", "EditSeparatorAfterUndo", "-", "", true},
    {"EditMenu", "EditCut", "Cu&t", "Ctrl+X", false},
    {"EditMenu", "EditCopy", "&Copy", "Ctrl+C", false},
    {"EditMenu", "EditPaste", "&Paste", "Ctrl+V", false},
    {"EditMenu", "EditClear", "Clear", "", false},
    {"EditMenu", "EditSeparatorAfterClear", "-", "", true},
    {"EditMenu", "EditSelectAll", "Select &All", "Ctrl+A", true},
    {"EditMenu", "EditSearchForCart", "Search For Cart", "", true},
    {"EditMenu", "EditPreferences", "Preferences...", "", true},
    {"EditMenu", "DoRemote", "Set Remote Port...", "", true},
    {"EditMenu", "EditLockSettings", "Lock Settings...", "", true},
    {"EditMenu", "EditDeletePlaylistTrack", "Delete Playlist Track", "", true},
    {"ActionMenu", "EditChangeCartSize", "Change Cart Size", "Ctrl+Y", true},
    {"ActionMenu", "EditPausePlayingCarts", "Pause Playing Carts", "Ctrl+U", true},
    {"ActionMenu", "EditFadeCurrentCart", "Fade Current Cart", "Ctrl+F", true},
    {"ActionMenu", "EditMaxVolumes", "Max Volumes", "Ctrl+M", true},
    {"ActionMenu", "EditMute", "Mute", "Ctrl+T", true},
    {"ActionMenu", "ActionTalk", "Talk", "Ctrl+K", true},
    {"ActionMenu", "EditResetDisabledCarts", "Reset Disabled Carts", "Ctrl+R", true},
    {"ActionMenu", "ActionResetPlayedCarts", "Reset Played Carts", "", true},
    {"ActionMenu", "ActionResetHighlightedCarts", "Reset Highlighted Carts", "", true},
    {"ActionMenu", "ActionClearPlayTimes", "Clear PlayTimes", "", true},
    {"ActionMenu", "ActionSetFadeRates", "Set Fade Rates...", "", true},
    {"ActionMenu", "ActionNextRack", "Next Rack", "Ctrl++", true},
    {"ActionMenu", "ActionPreviousRack", "Previous Rack", "Ctrl+-", true},
    {"ManagementMenu", "EditAlphabetizeRack", "Alphabetize Rack", "", true},
    {"ManagementMenu", "ManagementLockVolumeSliders", "Lock Volume Sliders", "", false},
    {"ManagementMenu", "ManagementDisableCartClicks", "Disable Cart Clicks", "", true},
    {"ManagementMenu", "EditClearAllCartsFromRack", "Clear All Carts From Rack", "", true},
    {"ManagementMenu", "ManagementInsertBlankCart", "Insert Blank Cart", "", true},
    {"ManagementMenu", "ManagementDeleteCart", "Delete Cart", "", true},
    {"ManagementMenu", "ManagementSetCartColorsToDefault", "Set Cart Colors To Default", "", true},
    {"ManagementMenu", "EditShowVolumeSliders", "Show Volume Sliders", "Ctrl+L", true},
    {"ManagementMenu", "EditShowProgress", "Show Progress", "Ctrl+P", true},
    {"ManagementMenu", "EditShowNothing", "Show Nothing", "Ctrl+B", true},
    {"ManagementMenu", "ManagementCopyCartColor", "Copy Cart Color", "", false},
    {"ManagementMenu", "ManagementResetStartTimes", "Reset Start Times", "", false},
    {"ManagementMenu", "ManagementRackSpreadsheet", "Rack Spreadsheet", "", true},
    {"ManagementMenu", "ManagementArchive", "Archive...", "", true},
    {"ManagementMenu", "ManagementLoadfromArchive", "Unarchive...", "", true},
    {"ManagementMenu", "ManagementImportOldRack", "Import Old Rack...", "", true},
    {"ManagementMenu", "ManagementSelectMIDIDevice", "Setup MIDI Device...", "", true},
    {"ManagementMenu", "ManagementOrganizeRacks", "Organize Racks...", "", true},
    {"RacksMenu", "RacksRename", "Rename...", "", false},
    {"HelpMenu", "HelpOpenHelp", "Open Help", "", true},
};

// The tests do not run the application's start, so the menus are seen as they are first built.
class MenuBarTest : public AppTest {
protected:
    MenuBar& bar() { return application->menuBar(); }
    // The name has to exist, because Item() returns null for an unknown one and the result is used
    // unchecked.
    bool enabled(const char* name) { return bar().Item(QString::fromLatin1(name))->isEnabled(); }
    // Puts a new window in front, added to the stack before it is raised. The fixture keeps
    // ownership, so the returned pointer is good for the whole test.
    TestWindow* shownWindow()
    {
        windows.push_back(std::make_unique<TestWindow>());
        application->windowStack().add(windows.back().get());
        application->windowStack().showAndRaise(windows.back().get());
        return windows.back().get();
    }
    std::vector<std::unique_ptr<TestWindow>> windows;
};

TEST_F(MenuBarTest, HoldsEveryMenuAndItemInOrder)
{
    EXPECT_EQ(bar().MenuNames(),
              QStringList({"FileMenu", "EditMenu", "ActionMenu", "ManagementMenu", "RacksMenu", "HelpMenu"}));
    EXPECT_EQ(bar().MenuCaption("FileMenu"), "&File");
    EXPECT_EQ(bar().MenuCaption("ManagementMenu"), "Management");
    // Counts the rows met so far for each menu.
    QHash<QString, int> position;
    for (const ItemCase& item : menuTree) {
        SCOPED_TRACE(item.name);
        const QList<QAction*> items = bar().MenuItems(QString::fromLatin1(item.menu));
        // A menu not met before starts at 0, so the first FileMenu row is compared with item 0,
        // the second with item 1, whatever other menus come between.
        const int at = position[item.menu]++;
        // A menu with too few items ends the test here, before the list is indexed out of range.
        ASSERT_LT(at, items.size());
        const QAction* action = items[at];
        EXPECT_EQ(action->objectName(), item.name);
        // Looking up by name must give the very same action as looking up by position.
        EXPECT_EQ(action, bar().Item(item.name));
        EXPECT_EQ(action->text(), item.caption);
        EXPECT_EQ(action->shortcut().toString(QKeySequence::PortableText), item.shortcut);
        EXPECT_EQ(bar().AutoEnable(action), item.autoEnable);
        EXPECT_EQ(action->isSeparator(), QString::fromLatin1(item.caption) == "-");
    }
    // One item for "Rename..." and one for each rack.
    EXPECT_EQ(bar().MenuItems("RacksMenu").size(), 1 + 50);
    // The counters now hold the number of rows per menu, so an item in the menu without a row in
    // the table fails here. RacksMenu is left out because its rack items have no rows.
    for (const char* menu : {"FileMenu", "EditMenu", "ActionMenu", "ManagementMenu", "HelpMenu"})
        EXPECT_EQ(bar().MenuItems(menu).size(), position[menu]) << menu;
}

TEST_F(MenuBarTest, RackItemsShareOneNameAndCarryNoShortcut)
{
    const QList<QAction*> racks = bar().MenuItems("RacksMenu");
    for (int index = 0; index < 50; ++index) {
        // Item 0 of the menu is "Rename...", so rack 0 is item 1 and rack 49 is item 50.
        EXPECT_EQ(racks[index + 1], bar().RackItem(index));
        EXPECT_EQ(racks[index + 1]->objectName(), "UntitledItem");
        // The numbered names such as "Untitled 1" come with the start, which has not run here.
        EXPECT_EQ(racks[index + 1]->text(), "untitled");
        EXPECT_TRUE(racks[index + 1]->shortcut().isEmpty());
    }
    // Valid rack indexes end at 49; one past that gives null, as does an unknown name.
    EXPECT_EQ(bar().RackItem(50), nullptr);
    EXPECT_EQ(bar().Item("NoSuchItem"), nullptr);
}

TEST_F(MenuBarTest, NoTwoItemsShareAShortcut)
{
    QHash<QString, bool> seen;
    for (const QString& menu : bar().MenuNames())
        for (const QAction* item : bar().MenuItems(menu))
            for (const QKeySequence& key : item->shortcuts())
                EXPECT_FALSE(std::exchange(seen[key.toString()], true)) << key.toString().toStdString();
}

TEST_F(MenuBarTest, WithoutWindowsOnlyTheApplicationsCommandsAreAvailable)
{
    // With no window in the stack, what is enabled now comes from the application alone.
    bar().EnableMenuItems();
    for (const char* name : {"FileQuit", "ActionNextRack", "ActionPreviousRack", "ManagementDisableCartClicks",
                             "HelpOpenHelp", "ManagementOrganizeRacks"})
        EXPECT_TRUE(enabled(name)) << name;
    // No window is open and no web site is set.
    for (const char* name : {"FileGoToVelmoraWebsite", "FileCheckForLatestVersion", "FileCloseWind", "FileSaveRack", "EditUndo",
                             "EditCut", "EditCopy", "EditSelectAll", "RacksRename", "EditClear", "FileSavePlaylist"})
        EXPECT_FALSE(enabled(name)) << name;
}

TEST_F(MenuBarTest, TheFrontWindowAddsItsItemsWhileItIsInFront)
{
    TestWindow* window = shownWindow();
    // Two ways for a window to offer an item are tried: binding a handler for it and naming it in
    // enables. "FileSavePlaylist" gets neither and must stay off.
    window->BindMenuHandler("FileSaveRack", [](int) { return true; });
    window->enables = {"RacksRename"};
    bar().EnableMenuItems();
    EXPECT_TRUE(enabled("FileCloseWind"));
    EXPECT_TRUE(enabled("FileSaveRack"));
    EXPECT_TRUE(enabled("RacksRename"));
    EXPECT_FALSE(enabled("FileSavePlaylist"));

    // The window stays in the stack but no longer counts as the front one, so the items it brought
    // are withdrawn at the next update.
    window->hide();
    bar().EnableMenuItems();
    EXPECT_FALSE(enabled("FileCloseWind"));
    EXPECT_FALSE(enabled("FileSaveRack"));
    EXPECT_FALSE(enabled("RacksRename"));
}

TEST_F(MenuBarTest, AChoiceGoesToTheFocusedControlThenTheWindowThenTheApplication)
{
    TestWindow* window = shownWindow();
    auto* control = new TestWindow;
    // The control belongs to its parent window from here on and is deleted with it, so it must not
    // go into the fixture's vector as well.
    control->setParent(window);
    control->setFocusPolicy(Qt::StrongFocus);
    control->show();
    control->setFocus();
    QStringList ran;
    // Each handler is bound at one level only, so the recorded text shows which level the choice
    // reached.
    control->BindMenuHandler("EditCopy", [&](int) {
        ran << "control";
        return true;
    });
    window->BindMenuHandler("FileSaveRack", [&](int) {
        ran << "window";
        return true;
    });
    // All rack items share this name, so the handler tells them apart by the index it is given;
    // triggering rack item 7 must record "7".
    window->BindMenuHandler("UntitledItem", [&](int index) {
        ran << QString::number(index);
        return false;
    });
    bar().Item("EditCopy")->trigger();
    bar().Item("FileSaveRack")->trigger();
    bar().RackItem(7)->trigger();
    EXPECT_EQ(ran, QStringList({"control", "window", "7"}));
    // Neither the control nor the window binds this item, so the choice has to reach the
    // application.
    bar().Item("ManagementDisableCartClicks")->trigger();
    EXPECT_TRUE(application->cartClicksDisabled());
}

TEST_F(MenuBarTest, EveryWindowsBarShowsTheSharedItemsAndEnablesThemBeforeShowingAMenu)
{
    QWidget window;
    QMenuBar* menuBar = bar().createMenuBar(&window);
    // Only direct children are counted, so a menu nested inside another would not add to the six.
    const QList<QMenu*> menus = menuBar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(menus.size(), 6);
    QMenu* file = menuBar->findChild<QMenu*>("FileMenu");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->title(), "&File");
    // The bar holds the shared action itself and not a copy, so one change of state or caption
    // shows in every window.
    EXPECT_TRUE(file->actions().contains(bar().Item("FileQuit")));

    // The item is switched off by hand so that finding it on again proves the update ran when the
    // menu was about to show.
    bar().Item("FileQuit")->setEnabled(false);
    emit file->aboutToShow();
    EXPECT_TRUE(enabled("FileQuit"));

    bar().Item("FileQuit")->setEnabled(false);
    // Qt sends this event before it matches a key press to shortcuts, and a disabled action does
    // not fire by its shortcut. The items must therefore be up to date by now, even if no menu was
    // opened.
    QKeyEvent key(QEvent::ShortcutOverride, Qt::Key_Q, Qt::ControlModifier);
    QCoreApplication::sendEvent(&window, &key);
    EXPECT_TRUE(enabled("FileQuit"));
}

} // namespace
