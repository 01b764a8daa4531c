#pragma once

#include "playlist/playlistplayer.h"

#include <QString>
#include <memory>

// Makes the players of playlist entries. App hands out the one in use.
class PlaylistPlayerFactory {
public:
    virtual ~PlaylistPlayerFactory() = default;

    // A player for the entry's file; an empty path gives one without audio.
    virtual std::shared_ptr<PlaylistPlayer> make(const QString& file) const = 0;
};

// Players on the application's own sound-file player.
class SoundPlaylistPlayerFactory : public PlaylistPlayerFactory {
public:
    std::shared_ptr<PlaylistPlayer> make(const QString& file) const override;
};
