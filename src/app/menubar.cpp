/*
 * Builds the menus once from tables of item specs and routes what the user chooses to whichever
 * target serves it. Each `Add...Menu` passes its table through `AppendMenu` and `NewItem`, which
 * make the shared actions and connect them to `Dispatch`. Before a menu opens or a shortcut is
 * matched, `EnableMenuItems` asks the current target chain which items can be reached and lets the
 * targets switch on more. Names tie it all together: lookup, enabling and dispatch use the item's
 * object name, never its caption.
 */
#include "app/menubar.h"

#include "app/menucommandtarget.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {

// Dynamic properties that `NewItem` sets on each action, so that an action alone carries what
// `AutoEnable` and `Dispatch` need.
const char* const autoEnableProperty = "autoEnable";
const char* const indexProperty = "index";

} // namespace

// Kinds are Qt's menu roles (about, quit, ...); they move no item: each stays
// where the tree puts it.
struct MenuBar::ItemSpec {
    const char* name;
    // A caption of "-" makes the item a separator.
    const char* caption;
    // Written with "Cmd+" and translated by `PortableShortcut`; empty for none.
    const char* shortcut;
    // True: enabled whenever some target serves the item. False: stays off until a target calls
    // `Enable` for it while the states are recomputed, as Cut, Copy and Paste do.
    bool autoEnable;
    QAction::MenuRole kind = QAction::NoRole;
};

// The order of these calls is the order of the menus in the bar. The event filter goes on the
// application object, not on a window, so that it sees key events for whichever widget has the
// focus.
MenuBar::MenuBar(TargetChain targets, QObject* parent) : QObject(parent), targets_(std::move(targets))
{
    AddFileMenu();
    AddEditMenu();
    AddActionMenu();
    AddManagementMenu();
    AddRacksMenu();
    AddHelpMenu();
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

MenuBar::~MenuBar() = default;

void MenuBar::AddFileMenu()
{
    AppendMenu(QStringLiteral("FileMenu"), QStringLiteral("&File"),
               {
                   {"FilePlayListsWindow", "Show Play Lists Window", "Cmd+Shift+P", true},
                   {"FileShowTimedPlayListsWindow", "Show Timed Play Lists Window", "Cmd+Shift+T", true},
                   {"FileNewPlayList", "New Play List", "Cmd+N", true},
                   {"FileOpenPlayList", "Open Play List...", "Cmd+O", true},
                   {"FileSavePlaylist", "Save Playlist...", "", true},
                   {"FileNewTimedPlayList", "New Timed Play List", "", true},
                   {"FileOpenTimedPlayList", "Open Timed Play List...", "", true},
                   {"FileCloseWind", "Close Window", "Cmd+W", false},
                   {"FileAboutVelmora", "About Velmora...", "", true, QAction::AboutRole},
                   {"FileGoToVelmoraWebsite", "Go To Velmora Website...", "", false, QAction::ApplicationSpecificRole},
                   {"FileCheckForLatestVersion", "Check For Latest Version...", "", false, QAction::ApplicationSpecificRole},
                   {"FileAddFileToPlaylist", "Add File To Playlist", "", true},
                   {"FileSaveRack", "Save Rack", "Cmd+S", true},
                   {"FileQuit", "Quit", "Cmd+Q", true, QAction::QuitRole},
               });
}

void MenuBar::AddEditMenu()
{
    AppendMenu(QStringLiteral("EditMenu"), QStringLiteral("Edit"),
               {
                   {"EditUndo", "&Undo", "Cmd+Z", true},
                   {"EditSeparatorAfterUndo", "-", "", true},
                   {"EditCut", "Cu&t", "Cmd+X", false},
                   {"EditCopy", "&Copy", "Cmd+C", false},
                   {"EditPaste", "&Paste", "Cmd+V", false},
                   {"EditClear", "Clear", "", false},
                   {"EditSeparatorAfterClear", "-", "", true},
                   {"EditSelectAll", "Select &All", "Cmd+A", true},
                   {"EditSearchForCart", "Search For Cart", "", true},
                   {"EditPreferences", "Preferences...", "", true, QAction::PreferencesRole},
                   {"DoRemote", "Set Remote Port...", "", true},
                   {"EditLockSettings", "Lock Settings...", "", true},
                   {"EditDeletePlaylistTrack", "Delete Playlist Track", "", true},
               });
}

// The shortcuts set after `AppendMenu` replace the "Cmd++" of the table rather than add to it,
// which is why the plus key is listed again. They have to come after it, because `Item` finds
// nothing until the action is registered.
void MenuBar::AddActionMenu()
{
    AppendMenu(QStringLiteral("ActionMenu"), QStringLiteral("Action"),
               {
                   {"EditChangeCartSize", "Change Cart Size", "Cmd+Y", true},
                   {"EditPausePlayingCarts", "Pause Playing Carts", "Cmd+U", true},
                   {"EditFadeCurrentCart", "Fade Current Cart", "Cmd+F", true},
                   {"EditMaxVolumes", "Max Volumes", "Cmd+M", true},
                   {"EditMute", "Mute", "Cmd+T", true},
                   {"ActionTalk", "Talk", "Cmd+K", true},
                   {"EditResetDisabledCarts", "Reset Disabled Carts", "Cmd+R", true},
                   {"ActionResetPlayedCarts", "Reset Played Carts", "", true},
                   {"ActionResetHighlightedCarts", "Reset Highlighted Carts", "", true},
                   {"ActionClearPlayTimes", "Clear PlayTimes", "", true},
                   {"ActionSetFadeRates", "Set Fade Rates...", "", true},
                   {"ActionNextRack", "Next Rack", "Cmd++", true},
                   {"ActionPreviousRack", "Previous Rack", "Cmd+-", true},
               });
    // On most layouts "+" shares its key with "=" and needs Shift; the
    // unshifted key and the keypad's plus step to the next rack as well.
    Item(QStringLiteral("ActionNextRack"))
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
}

void MenuBar::AddManagementMenu()
{
    AppendMenu(QStringLiteral("ManagementMenu"), QStringLiteral("Management"),
               {
                   {"EditAlphabetizeRack", "Alphabetize Rack", "", true},
                   {"ManagementLockVolumeSliders", "Lock Volume Sliders", "", false},
                   {"ManagementDisableCartClicks", "Disable Cart Clicks", "", true},
                   {"EditClearAllCartsFromRack", "Clear All Carts From Rack", "", true},
                   {"ManagementInsertBlankCart", "Insert Blank Cart", "", true},
                   {"ManagementDeleteCart", "Delete Cart", "", true},
                   {"ManagementSetCartColorsToDefault", "Set Cart Colors To Default", "", true},
                   {"EditShowVolumeSliders", "Show Volume Sliders", "Cmd+L", true},
                   {"EditShowProgress", "Show Progress", "Cmd+P", true},
                   {"EditShowNothing", "Show Nothing", "Cmd+B", true},
                   {"ManagementCopyCartColor", "Copy Cart Color", "", false},
                   {"ManagementResetStartTimes", "Reset Start Times", "", false},
                   {"ManagementRackSpreadsheet", "Rack Spreadsheet", "", true},
                   {"ManagementArchive", "Archive...", "", true},
                   {"ManagementLoadfromArchive", "Unarchive...", "", true},
                   {"ManagementImportOldRack", "Import Old Rack...", "", true},
                   {"ManagementSelectMIDIDevice", "Setup MIDI Device...", "", true},
                   {"ManagementOrganizeRacks", "Organize Racks...", "", true},
               });
    // The only item that ever shows a check mark.
    Item(QStringLiteral("ManagementDisableCartClicks"))->setCheckable(true);
}

void MenuBar::AddRacksMenu()
{
    AppendMenu(QStringLiteral("RacksMenu"), QStringLiteral("Racks"), {{"RacksRename", "Rename...", "", false}});
    // A reference into `menus_`: appending another menu before the loop ends could leave it
    // dangling.
    Menu& racks = menus_.last();
    for (int index = 0; index < rackItemCount; ++index) {
        // These items share one name, so they are left out of `byName_`: `Item`, `Enable` and
        // `SetCaption` cannot reach them, and callers go through `RackItem` instead.
        QAction* item = NewItem({"UntitledItem", "untitled", "", true});
        // Replaces the -1 set by `NewItem`; `Dispatch` hands this number to the handler, which
        // tells the racks apart by it.
        item->setProperty(indexProperty, index);
        racks.items << item;
        rackItems_ << item;
    }
}

void MenuBar::AddHelpMenu()
{
    AppendMenu(QStringLiteral("HelpMenu"), QStringLiteral("Help"), {{"HelpOpenHelp", "Open Help", "", true}});
}

// Registers every entry by name, separators included. Names must be unique across all menus, since
// a second insert under the same name would hide the first action from `Item`.
void MenuBar::AppendMenu(const QString& name, const QString& caption, std::initializer_list<ItemSpec> items)
{
    Menu menu{name, caption, {}};
    for (const ItemSpec& entry : items) {
        QAction* item = NewItem(entry);
        byName_.insert(item->objectName(), item);
        menu.items << item;
    }
    menus_ << menu;
}

// The action belongs to this object and not to a window, so closing a window leaves it in place
// for the others.
QAction* MenuBar::NewItem(const ItemSpec& entry)
{
    auto* item = new QAction(QString::fromLatin1(entry.caption), this);
    item->setObjectName(QString::fromLatin1(entry.name));
    item->setProperty(autoEnableProperty, entry.autoEnable);
    // Marks an item that is not one of a numbered series.
    item->setProperty(indexProperty, -1);
    item->setMenuRole(entry.kind);
    // Decided once, here: a later `SetCaption` does not turn an item into a separator or back.
    item->setSeparator(item->text() == QStringLiteral("-"));
    item->setShortcut(QKeySequence(PortableShortcut(QString::fromLatin1(entry.shortcut)), QKeySequence::PortableText));
    connect(item, &QAction::triggered, this, [this, item] { Dispatch(item); });
    return item;
}

QString MenuBar::PortableShortcut(const QString& shortcut)
{
    QString portable = shortcut;
    // Replaces the three letters and keeps the plus: "Cmd+Shift+P" becomes "Ctrl+Shift+P", and
    // "Cmd++" becomes "Ctrl++". Text without that prefix comes back unchanged.
    if (portable.startsWith(QStringLiteral("Cmd+")))
        portable.replace(0, 3, QStringLiteral("Ctrl"));
    return portable;
}

QAction* MenuBar::Item(const QString& name) const
{
    return byName_.value(name, nullptr);
}

// Any index outside 0 to 49 gives nullptr rather than an out-of-range access.
QAction* MenuBar::RackItem(int index) const
{
    return index >= 0 && index < rackItems_.size() ? rackItems_[index] : nullptr;
}

bool MenuBar::AutoEnable(const QAction* item) const
{
    return item && item->property(autoEnableProperty).toBool();
}

QStringList MenuBar::MenuNames() const
{
    QStringList names;
    for (const Menu& menu : menus_)
        names << menu.name;
    return names;
}

QString MenuBar::MenuCaption(const QString& menuName) const
{
    for (const Menu& menu : menus_)
        if (menu.name == menuName)
            return menu.caption;
    return {};
}

QList<QAction*> MenuBar::MenuItems(const QString& menuName) const
{
    for (const Menu& menu : menus_)
        if (menu.name == menuName)
            return menu.items;
    return {};
}

// The bar is owned by `window`, but `addActions` takes no ownership of the items, so they outlive
// it. Each bar connects its own menus to `EnableMenuItems`, which then refreshes the shared
// actions for all windows.
QMenuBar* MenuBar::createMenuBar(QWidget* window)
{
    auto* bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("MenuBar"));
    for (const Menu& menu : menus_) {
        QMenu* shown = bar->addMenu(menu.caption);
        shown->setObjectName(menu.name);
        shown->addActions(menu.items);
        connect(shown, &QMenu::aboutToShow, this, &MenuBar::EnableMenuItems);
    }
    return bar;
}

// Works in three steps: a default for each item, then the targets' own say, then applying the
// outcome. Results are collected in `pending_` first, so an item that ends up enabled is not
// switched off and on again on the way.
void MenuBar::EnableMenuItems()
{
    // Fetched once, so that both passes below ask the same targets. The list must hold no null
    // pointers.
    const QList<MenuCommandTarget*> targets = targets_();
    pending_.clear();
    enabling_ = true;
    for (const Menu& menu : menus_)
        for (QAction* item : menu.items) {
            bool reachable = false;
            for (const MenuCommandTarget* target : targets)
                reachable = reachable || target->ServesMenuItem(item->objectName());
            // The default needs both conditions. "EditCut" has `autoEnable` false, so it starts as
            // disabled even when a target serves it, and only the next pass can turn it on.
            pending_.insert(item, AutoEnable(item) && reachable);
        }
    // The targets answer by calling `Enable`, which can turn items on but never off. This has to
    // follow the defaults, which would otherwise overwrite their answers.
    for (MenuCommandTarget* target : targets)
        target->Event_EnableMenuItems();
    // Cleared before the states are applied: `setEnabled` emits signals, and an `Enable` called in
    // response would otherwise insert into the hash being iterated.
    enabling_ = false;
    for (auto it = pending_.cbegin(); it != pending_.cend(); ++it)
        it.key()->setEnabled(it.value());
    pending_.clear();
}

// During a recomputation this only records the wish in `pending_`. At any other time it acts at
// once, but lasts only until the next `EnableMenuItems` works the state out afresh.
void MenuBar::Enable(const QString& name)
{
    QAction* item = Item(name);
    if (!item)
        return;
    if (enabling_)
        pending_.insert(item, true);
    else
        item->setEnabled(true);
}

// Changes the visible text only; the object name stays, so lookup and dispatch still work under
// the new caption.
void MenuBar::SetCaption(const QString& name, const QString& caption)
{
    if (QAction* item = Item(name))
        item->setText(caption);
}

// Asks for the targets at the moment of the choice, since the focus may have moved since the
// states were computed. The first one that serves the name gets the call and the search ends
// there, so a focused control takes precedence over its window. When none serves it, nothing
// happens.
void MenuBar::Dispatch(QAction* item)
{
    const QString name = item->objectName();
    const int index = item->property(indexProperty).toInt();
    for (MenuCommandTarget* target : targets_())
        if (target->ServesMenuItem(name)) {
            target->RunMenuHandler(name, index);
            return;
        }
}

bool MenuBar::eventFilter(QObject* watched, QEvent* event)
{
    // Sent to the focused widget just before Qt matches a key against the
    // shortcuts: the items' states must be those the menus would show.
    if (event->type() == QEvent::ShortcutOverride)
        EnableMenuItems();
    // The base class returns false, so the event still reaches its widget and the key is handled
    // as usual.
    return QObject::eventFilter(watched, event);
}
