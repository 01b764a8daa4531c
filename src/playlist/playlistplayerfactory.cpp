#include "playlist/playlistplayerfactory.h"

#include "playlist/movieplaylistplayer.h"

std::shared_ptr<PlaylistPlayer> MoviePlaylistPlayerFactory::make(const QString& file) const
{
    return std::make_shared<MoviePlaylistPlayer>(file);
}
