/*
 * Turns an entry's raw title bytes into display text and a fractional length into whole seconds,
 * never negative.
 */
#include "playlist/playlistentry.h"

#include "common/numberparser.h"
#include "common/pstring.h"

#include <limits>

QString PlaylistEntry::displayTitle() const
{
    return PString::decode(title);
}

qint64 PlaylistEntry::wholeSeconds(double seconds)
{
    return NumberParser::clampToInteger(seconds, 0, std::numeric_limits<qint64>::max());
}
