#include "playlist/playlistentry.h"

#include "common/pstring.h"

QString PlaylistEntry::displayTitle() const
{
    return PString::decode(title);
}
