/*
 * Puts off opening a sound file until it is needed and passes playlist commands on to the opened
 * player. Commands that need a player go through opened(), while queries, Stop and Poll do without
 * one. While the file is closed, waits_ decides whether opening() offers it for preparation, and
 * length_ answers for the duration.
 */
#include "playlist/soundplaylistplayer.h"

#include "app/app.h"
#include "platform/audio/audioplayer.h"
#include "player/soundplayer.h"

SoundPlaylistPlayer::SoundPlaylistPlayer(const QString& file) : file_(file)
{
    // A player that reloads opens a fresh copy of the file: a preparation of
    // the file itself would serve nothing.
    if (!app().preferences().prefsReloadSoundFilesOnPlay)
        opening_.file = file;
    // With no file there is nothing to prepare, so the player opens at once and opening() returns
    // null.
    if (file.isEmpty())
        open();
}

SoundPlaylistPlayer::~SoundPlaylistPlayer()
{
    // A released entry falls silent rather than playing on unowned.
    if (movie_)
        movie_->Stop();
}

PlayerOpening* SoundPlaylistPlayer::opening()
{
    return movie_ || !waits_ ? nullptr : &opening_;
}

void SoundPlaylistPlayer::open()
{
    if (movie_)
        return;
    movie_.reset(app().OpenSoundPlayer(file_, nullptr));
    length_ = movie_->Duration();
}

// Refuses while the sound plays; with nothing open it succeeds and leaves waits_ as it was. After
// a release waits_ is false, so opening() returns null until getReady is called.
bool SoundPlaylistPlayer::letGo()
{
    if (!movie_)
        return true;
    if (IsPlaying())
        return false;
    movie_->Stop();
    movie_.reset();
    waits_ = false;
    return true;
}

void SoundPlaylistPlayer::takeLength(double seconds)
{
    // An open player reports its own length, which outranks one handed in.
    if (movie_)
        return;
    length_ = seconds;
    waits_ = false;
}

void SoundPlaylistPlayer::getReady()
{
    if (movie_ || waits_)
        return;
    waits_ = true;
    opening_.asked = false;
}

SoundPlayer& SoundPlaylistPlayer::opened()
{
    open();
    return *movie_;
}

double SoundPlaylistPlayer::Duration() const
{
    return movie_ ? movie_->Duration() : length_;
}

double SoundPlaylistPlayer::time() const
{
    return movie_ ? movie_->time() : 0.0;
}

void SoundPlaylistPlayer::setTime(double seconds)
{
    SoundPlayer& movie = opened();
    movie.setTime(seconds);
    // Sent to its end, a player has ended: the sequencer's cut out relies on
    // seeing it done at its next tick.
    if (movie.hasAudio() && seconds >= movie.Duration()) {
        // With a duration of 180, a jump to 180 or beyond stops the player and marks it done, and
        // one to 179 does not.
        movie.Stop();
        movie.isDone = true;
    }
}

// The 1.0 of a closed player keeps time() / TimeScale() at 0 in CalcStats instead of dividing by
// zero.
double SoundPlaylistPlayer::TimeScale() const
{
    return movie_ ? movie_->TimeScale() : 1.0;
}

void SoundPlaylistPlayer::setVolume(double level)
{
    opened().setVolume(level);
}

void SoundPlaylistPlayer::setPlaybackStartTime(double seconds)
{
    opened().playbackStartTime = seconds;
}

void SoundPlaylistPlayer::Play(const QString& title, bool doLogging, bool loop)
{
    opened().Play(title, doLogging, loop);
}

void SoundPlaylistPlayer::ResumePlay(const QString& title, bool doLogging)
{
    opened().ResumePlay(title, doLogging);
}

void SoundPlaylistPlayer::Stop()
{
    if (movie_)
        movie_->Stop();
}

void SoundPlaylistPlayer::GoToBeginning()
{
    opened().GoToBeginning();
}

bool SoundPlaylistPlayer::IsDone() const
{
    return movie_ && movie_->IsDone();
}

bool SoundPlaylistPlayer::IsPlaying() const
{
    return movie_ && movie_->player && movie_->player->isPlaying();
}

void SoundPlaylistPlayer::Poll()
{
    if (movie_)
        movie_->Poll();
}

void SoundPlaylistPlayer::Route(const QString& device, qint64 leftChannel, qint64 rightChannel)
{
    app().SetOutputDevice(&opened(), device, leftChannel, rightChannel);
}
