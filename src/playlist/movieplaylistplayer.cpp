/*
 * Drives one movie on behalf of a playlist entry. The constructor opens it, the transport calls
 * are handed on to it, and the destructor stops it. Two calls do more than forward: setTime turns
 * a seek to the end into a finished movie, and IsPlaying asks the player inside the movie.
 */
#include "playlist/movieplaylistplayer.h"

#include "app/app.h"
#include "platform/audio/audioplayer.h"
#include "player/mymovieclass.h"

MoviePlaylistPlayer::MoviePlaylistPlayer(const QString& file) : movie_(app().MyOpenFileAsMovie(file, nullptr)) {}

MoviePlaylistPlayer::~MoviePlaylistPlayer()
{
    // A released entry falls silent rather than playing on unowned.
    movie_->Stop();
}

double MoviePlaylistPlayer::Duration() const
{
    return movie_->Duration();
}

double MoviePlaylistPlayer::time() const
{
    return movie_->time();
}

void MoviePlaylistPlayer::setTime(double seconds)
{
    movie_->setTime(seconds);
    // Sent to its end, a player has ended: the sequencer's cut out relies on
    // seeing it done at its next tick.
    if (movie_->hasAudio() && seconds >= movie_->Duration()) {
        movie_->Stop();
        // Set after Stop, so that the flag ends up true whatever Stop does to it. With audio of 10
        // seconds, setTime(10) or setTime(12) ends the movie, while setTime(9.9) only moves it.
        movie_->isDone = true;
    }
}

double MoviePlaylistPlayer::TimeScale() const
{
    return movie_->TimeScale();
}

void MoviePlaylistPlayer::setVolume(double level)
{
    movie_->setVolume(level);
}

void MoviePlaylistPlayer::setPlaybackStartTime(double seconds)
{
    // Only stores the in point; the current position is not moved here.
    movie_->playbackStartTime = seconds;
}

void MoviePlaylistPlayer::Play(const QString& title, bool doLogging, bool loop)
{
    movie_->Play(title, doLogging, loop);
}

void MoviePlaylistPlayer::ResumePlay(const QString& title, bool doLogging)
{
    movie_->ResumePlay(title, doLogging);
}

void MoviePlaylistPlayer::Stop()
{
    movie_->Stop();
}

void MoviePlaylistPlayer::GoToBeginning()
{
    movie_->GoToBeginning();
}

bool MoviePlaylistPlayer::IsMovieDone() const
{
    return movie_->IsMovieDone();
}

bool MoviePlaylistPlayer::IsPlaying() const
{
    // A movie without an inner player counts as not playing.
    return movie_->player && movie_->player->isPlaying();
}

void MoviePlaylistPlayer::MoviePoll()
{
    movie_->MoviePoll();
}

void MoviePlaylistPlayer::Route(const QString& device, qint64 leftChannel, qint64 rightChannel)
{
    // The raw pointer is only lent; movie_ keeps the ownership.
    app().SetMovieOutputComponent(movie_.get(), device, leftChannel, rightChannel);
}
