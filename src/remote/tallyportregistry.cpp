/*
 * Holds the one tally port; replacing it destroys the old object, ending pointers from current().
 */
#include "remote/tallyportregistry.h"

#include "platform/serial/qtseriallines.h"

std::unique_ptr<SerialLines> QtTallyPortFactory::make() const
{
    return std::make_unique<QtSerialLines>();
}

SerialLines& TallyPortRegistry::replaceWithNew(const TallyPortFactory& factory)
{
    port_ = factory.make();
    return *port_;
}
