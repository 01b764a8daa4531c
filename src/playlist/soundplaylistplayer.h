#pragma once

#include "playlist/playlistplayer.h"

#include <memory>

class SoundPlayer;

// A playlist entry's player on the application's own sound-file player. It
// is made without opening its file: the list's loader opens it once the file
// is prepared, and any command that moves or sounds it opens it at once.
// Until then it reads as a player without audio, and stopping it does nothing.
// Let go, it keeps the length it read and holds no sound until it is opened
// again.
class SoundPlaylistPlayer : public PlaylistPlayer {
public:
    // An empty path gives a player without audio.
    explicit SoundPlaylistPlayer(const QString& file);
    ~SoundPlaylistPlayer() override;

    double Duration() const override;
    double time() const override;
    void setTime(double seconds) override;
    double TimeScale() const override;
    void setVolume(double level) override;
    void setPlaybackStartTime(double seconds) override;
    void Play(const QString& title, bool doLogging, bool loop) override;
    void ResumePlay(const QString& title, bool doLogging) override;
    void Stop() override;
    void GoToBeginning() override;
    bool IsDone() const override;
    bool IsPlaying() const override;
    void Poll() override;
    void Route(const QString& device, qint64 leftChannel, qint64 rightChannel) override;
    PlayerOpening* opening() override;
    void open() override;
    bool letGo() override;
    void getReady() override;
    void takeLength(double seconds) override;

private:
    SoundPlayer& opened();

    QString file_;
    PlayerOpening opening_;
    bool waits_ = true; // for the loader, while not open
    double length_ = 0.0; // read when it was last open
    std::unique_ptr<SoundPlayer> movie_; // none until opened, and once let go
};
