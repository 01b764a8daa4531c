/*
 * Keeps one handler per item name in a hash and passes back whatever the handler returns.
 */
#include "app/menucommandtarget.h"

void MenuCommandTarget::BindMenuHandler(const QString& itemName, Handler handler)
{
    // Binding a name again replaces its earlier handler.
    handlers_.emplace(itemName, std::move(handler));
}

bool MenuCommandTarget::ServesMenuItem(const QString& itemName) const
{
    return handlers_.contains(itemName);
}

bool MenuCommandTarget::RunMenuHandler(const QString& itemName, int index) const
{
    const auto found = handlers_.constFind(itemName);
    if (found == handlers_.cend())
        return false;
    return (*found)(index);
}
