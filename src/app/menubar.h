#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class MenuCommandTarget;
class QAction;
class QMenuBar;
class QWidget;

// The one menu bar of the program: six menus of shared QActions. Qt gives a
// menu bar to one window only, so every window gets its own QMenuBar built
// from these same actions (createMenuBar); a caption, a check mark or an
// enabled state changed here shows in every window at once.
//
// An item's objectName is its item name; the 50 rack items share the name
// "UntitledItem" and differ by index. "Cmd" is the Ctrl key.
class MenuBar : public QObject {
    Q_OBJECT

public:
    // Whom a chosen item goes to, most specific first: the focused control of
    // the front window, the front window, the application object.
    using TargetChain = std::function<QList<MenuCommandTarget*>()>;

    static constexpr int rackItemCount = 50;

    explicit MenuBar(TargetChain targets, QObject* parent = nullptr);
    ~MenuBar() override;

    // The item of that name, none for a name not in the bar; for the rack
    // items, the one at the given index.
    QAction* Item(const QString& name) const;
    QAction* RackItem(int index) const;
    bool AutoEnable(const QAction* item) const;

    // The menus' names in bar order, and each menu's caption and items.
    QStringList MenuNames() const;
    QString MenuCaption(const QString& menuName) const;
    QList<QAction*> MenuItems(const QString& menuName) const;

    // A new QMenuBar holding the shared items, for one window.
    QMenuBar* createMenuBar(QWidget* window);

    // Recomputes every item's enabled state: runs before a menu opens and
    // before a key is matched against the shortcuts.
    void EnableMenuItems();
    // For the enabling events: enables an item, none for an unknown name.
    void Enable(const QString& name);
    // Gives an item the caption of the window in front; none for an unknown name.
    void SetCaption(const QString& name, const QString& caption);

    // Runs the item's handler at the first target that serves it.
    void Dispatch(QAction* item);

    // "Cmd+Shift+P" as a key sequence.
    static QString PortableShortcut(const QString& shortcut);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Menu {
        QString name;
        QString caption;
        QList<QAction*> items;
    };
    void AddFileMenu();
    void AddEditMenu();
    void AddActionMenu();
    void AddManagementMenu();
    void AddRacksMenu();
    void AddHelpMenu();
    struct ItemSpec;
    void AppendMenu(const QString& name, const QString& caption, std::initializer_list<ItemSpec> items);
    QAction* NewItem(const ItemSpec& entry);

    TargetChain targets_;
    QList<Menu> menus_;
    QHash<QString, QAction*> byName_;
    QList<QAction*> rackItems_;
    QHash<QAction*, bool> pending_;
    bool enabling_ = false;
};
