#pragma once

#include <QHash>
#include <QString>
#include <functional>

// Something that serves menu items: the application object, a window, or a
// control that takes part while it has the focus. Handlers are bound by item
// name; a handler returns true when it handled the command.
class MenuCommandTarget {
public:
    using Handler = std::function<bool(int index)>;

    virtual ~MenuCommandTarget() = default;

    void BindMenuHandler(const QString& itemName, Handler handler);
    bool ServesMenuItem(const QString& itemName) const;
    // Runs the bound handler with the item's index (the rack items' position,
    // -1 for every other item); false when nothing is bound to the name.
    bool RunMenuHandler(const QString& itemName, int index) const;

    // Enables the items that automatic enabling does not; never disables one.
    virtual void Event_EnableMenuItems() {}

private:
    QHash<QString, Handler> handlers_;
};
