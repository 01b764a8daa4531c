#include "playlist/playlistwindow.h"

#include "app/app.h"
#include "common/numberparser.h"
#include "playlist/playlistsequencer.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <limits>
#include <utility>

namespace {

constexpr double fadeStepsPerSecond = 4.0;

} // namespace

bool PlayListWindow::currentHasPlayer() const
{
    return movieAt(currentTrack) != nullptr;
}

void PlayListWindow::RouteEntry(qint64 index)
{
    PlaylistPlayer* movie = movieAt(index);
    if (!movie)
        return;
    if (!soundOutputDevice.isEmpty())
        movie->Route(soundOutputDevice, leftCh, rightCh);
    else
        movie->Route(app().preferences().soundOutputDevice, app().preferences().prefsLeftCh, app().preferences().prefsRightCh);
}

void PlayListWindow::startEntry(qint64 index, double from)
{
    PlaylistPlayer* movie = movieAt(index);
    movie->setPlaybackStartTime(from);
    movie->Play(entries[index].displayTitle(), true, false);
}

void PlayListWindow::StopAll()
{
    for (const PlaylistEntry& entry : entries) {
        if (entry.movie)
            entry.movie->Stop();
    }
    if (fadingOutMovie) {
        fadingOutMovie->Stop();
        fadingOutMovie.reset();
    }
    endPause();
}

void PlayListWindow::endPause()
{
    // Nothing held is left to resume: the list is no longer paused.
    heldPlayers_.clear();
    markPaused(false);
}

void PlayListWindow::markPaused(bool pause)
{
    paused = pause;
    PauseButton->setChecked(pause);
}

void PlayListWindow::Play()
{
    // A paused list goes on where it stood, its cross-fade with it, as the
    // Pause button's release does.
    if (paused && (currentHasPlayer() || fadingOutMovie)) {
        SetPaused(false);
        return;
    }
    if (PlaylistPlayer* movie = movieAt(currentTrack)) {
        beginNewPlay();
        if (playing)
            StopAll();
        RouteEntry(currentTrack);
        movie->GoToBeginning();
        movie->setTime(entries[currentTrack].startPlayTime * movie->TimeScale());
        SetPlayListMovieVolume(movie, qint64(fadingOutVolume));
        startEntry(currentTrack, entries[currentTrack].startPlayTime * movie->TimeScale());
        return;
    }
    while (currentTrack < numFiles() && !movieAt(currentTrack) && currentTrack >= 0)
        ++currentTrack;
    PlaylistPlayer* movie = movieAt(currentTrack);
    if (!movie)
        return;
    beginNewPlay();
    movie->GoToBeginning();
    SetPlayListMovieVolume(movie, fullLevel);
    RouteEntry(currentTrack);
    // The cut in holds after a pause or a delay as it does everywhere else.
    startEntry(currentTrack, entries[currentTrack].startPlayTime * movie->TimeScale());
}

void PlayListWindow::beginNewPlay()
{
    // A start from outside the sequencer's own advance begins with no fade
    // pending (a fade left running would stop this very entry at its
    // hand-over) and with nothing paused.
    InitStuffForNewPlay();
    endPause();
}

void PlayListWindow::PausePlaying()
{
    if (currentHasPlayer() || fadingOutMovie)
        SetPaused(!paused);
}

void PlayListWindow::SetPaused(bool pause)
{
    markPaused(pause);
    if (pause) {
        heldPlayers_ = soundingPlayers();
        for (const HeldPlayer& held : heldPlayers_)
            held.player.lock()->Stop();
        return;
    }
    // Paused by the list itself (play once) nothing is held: the current entry goes on.
    if (heldPlayers_.empty() && currentHasPlayer())
        heldPlayers_.push_back({entries[currentTrack].movie, entries[currentTrack].displayTitle()});
    const std::vector<HeldPlayer> resumed = std::exchange(heldPlayers_, {});
    for (const HeldPlayer& held : resumed)
        if (const std::shared_ptr<PlaylistPlayer> player = held.player.lock())
            player->ResumePlay(held.title, true);
}

std::vector<PlayListWindow::HeldPlayer> PlayListWindow::soundingPlayers() const
{
    std::vector<HeldPlayer> sounding;
    const auto take = [&](const std::shared_ptr<PlaylistPlayer>& player, const QString& title) {
        if (player && player->IsPlaying())
            sounding.push_back({player, title});
    };
    for (const PlaylistEntry& entry : entries)
        take(entry.movie, entry.displayTitle());
    if (fadingOutMovie && std::none_of(entries.begin(), entries.end(), [&](const PlaylistEntry& entry) {
            return entry.movie == fadingOutMovie;
        }))
        take(fadingOutMovie, QString());
    return sounding;
}

void PlayListWindow::RecueBeginningOfTrack()
{
    if (playing)
        StopAll();
    PlaylistPlayer* movie = movieAt(currentTrack);
    if (!movie)
        return;
    InitStuffForNewPlay();
    movie->GoToBeginning();
    SetPlayListMovieVolume(movie, fullLevel);
    startEntry(currentTrack, 0.0);
}

void PlayListWindow::InitStuffForNewPlay()
{
    if (sequencer) {
        sequencer->advanceToNextTrack = false;
        sequencer->alreadyAdvancing = false;
        sequencer->fadeMode = false;
    }
    fadingOutVolume = fullLevel;
    fadingInVolume = fullLevel;
}

void PlayListWindow::SetPlayListMovieVolume(PlaylistPlayer* movie, qint64 volume)
{
    if (!movie)
        return;
    movie->setVolume(double(volume * VolumeSlider->value()) / 255.0);
}

void PlayListWindow::PlayNextTrack()
{
    playing = true;
    Play();
    CalcStats();
}

void PlayListWindow::StopAllMovies()
{
    StopAll();
    playing = false;
    // An application-wide stop is final: neither a pending delay nor the
    // whole-list loop may start the playlist again by itself.
    PlayTimer->stop();
    inPlayMode = false;
}

QString PlayListWindow::GetNextTitle() const
{
    return currentHasPlayer() ? entries[currentTrack].displayTitle() : QString();
}

void PlayListWindow::skipForward()
{
    ++currentTrack;
    if (currentTrack < numFiles()) {
        Play();
    } else {
        currentTrack = 0;
        playing = false;
    }
    CalcStats();
}

void PlayListWindow::SkipToTheNextTrack()
{
    if (PlaylistPlayer* movie = movieAt(currentTrack))
        movie->Stop();
    skipForward();
}

void PlayListWindow::PlayButton_Action()
{
    playing = true;
    Play();
    inPlayMode = true;
}

void PlayListWindow::StopButton_Action()
{
    playing = false;
    const qint64 last = std::max<qint64>(numFiles() - 1, 0);
    currentTrack = std::min(currentTrack, last);
    nextTrack = std::min(nextTrack, last);
    // Every player, not only the current and the next one: a clicked row or a
    // fade into a pause entry can leave another entry sounding.
    StopAll();
    PlayTimer->stop();
    StaticStatus->setText(QString());
    StatusElapsedLabel->setText(QString());
    StatusRemainingLabel->setText(QString());
    inPlayMode = false;
}

void PlayListWindow::PauseButton_Action()
{
    if (!currentHasPlayer() && !fadingOutMovie) {
        markPaused(paused); // nothing to pause or resume: the button shows the list as it is
        return;
    }
    // A cut played once is marked to pause at its end while it still fades
    // out: a press then pauses what sounds, though the button was down.
    const bool fadingToItsPause = paused && !pauseHolds() && !soundingPlayers().empty();
    SetPaused(PauseButton->isChecked() || fadingToItsPause);
}

void PlayListWindow::SkipButton_Action()
{
    PlaylistPlayer* movie = movieAt(currentTrack);
    if (!movie)
        return;
    movie->Stop();
    skipForward();
}

void PlayListWindow::RewindButton_Action()
{
    PlaylistPlayer* movie = movieAt(currentTrack);
    if (!movie)
        return;
    if (movie->time() < movie->TimeScale()) {
        movie->Stop();
        --currentTrack;
        if (currentTrack < 0)
            currentTrack = numFiles() - 1;
        if (movieAt(currentTrack)) {
            InitStuffForNewPlay();
            startEntry(currentTrack, 0.0);
        }
        CalcStats();
        return;
    }
    movie->GoToBeginning();
    CalcStats();
}

void PlayListWindow::StatusTimer_Action()
{
    if (inPlayMode && LoopPlaylistButton->isChecked() && !playing && nextTrack == 0 && currentTrack == 0) {
        playing = true;
        Play();
    }
    if (playing) {
        if (currentTrack >= numFiles()) {
            currentTrack = 0;
            // Run off the end past trailing pause or delay entries: looping
            // starts the list again; anything else ends it, rather than
            // leaving the tally up over silence.
            if (LoopPlaylistButton->isChecked() && inPlayMode) {
                Play();
            } else {
                playing = false;
            }
        }
        CalcStats();
        return;
    }
    if (nextTrack == 0)
        currentTrack = 0;
    StatusProgressBar->setValue(0);
    StatusProgressBar->hide();
    CalcStats();
}

void PlayListWindow::TallyTimer_Action()
{
    if (playing && !(paused && app().preferences().prefsDropDtrOnPause))
        app().SetSerialOutput(true);
}

void PlayListWindow::PlayTimer_Action()
{
    playing = true;
    Play();
    inPlayMode = true;
}

void PlayListWindow::ArmPlayTimer(qint64 seconds)
{
    // QTimer refuses a negative period and an int of milliseconds overflows;
    // a delay of 0 or less fires at once.
    const qint64 ms = std::clamp<qint64>(seconds, 0, std::numeric_limits<int>::max() / 1000) * 1000;
    PlayTimer->setInterval(int(ms));
    PlayTimer->setSingleShot(true);
    PlayTimer->start();
}

void PlayListWindow::VolumeSlider_ValueChanged()
{
    PlaylistPlayer* movie = movieAt(currentTrack);
    if (!movie)
        return;
    // During a fade the outgoing entry keeps its fade level instead of
    // jumping to full for a quarter of a second.
    const bool fading = sequencer && sequencer->fadeMode;
    SetPlayListMovieVolume(movie, fading ? qint64(fadingOutVolume) : fullLevel);
}

bool PlayListWindow::VolumeSlider_MouseDown()
{
    dirty = true;
    return false;
}

void PlayListWindow::EditCrossFade_TextChange()
{
    // Clamped where it is typed, so that the file's Int16 field holds it.
    crossFadeTime = std::clamp<qint64>(NumberParser::toInteger(EditCrossFade->text()),
                                       std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
    fadeRate = crossFadeTime < 1 ? 255.0 : 255.0 / double(crossFadeTime) / fadeStepsPerSecond;
}

bool PlayListWindow::EditCrossFade_KeyDown()
{
    dirty = true;
    return false;
}

bool PlayListWindow::StatusProgressBar_MouseDown(int x)
{
    PlaylistPlayer* movie = movieAt(currentTrack);
    if (!movie || StatusProgressBar->width() <= 0)
        return false;
    const double position = double(entries[currentTrack].duration) * double(x) / double(StatusProgressBar->width());
    movie->GoToBeginning();
    movie->setTime(position * movie->TimeScale());
    return false;
}
