/*
 * Gives each playlist entry its own SoundPlaylistPlayer, returned as a shared PlaylistPlayer.
 */
#include "playlist/playlistplayerfactory.h"

#include "playlist/soundplaylistplayer.h"

std::shared_ptr<PlaylistPlayer> SoundPlaylistPlayerFactory::make(const QString& file) const
{
    return std::make_shared<SoundPlaylistPlayer>(file);
}
