/*
 * Moves a playing list forward as a small state machine stepped by a timer. Detect asks for the
 * advance, Advance cues the next entry or moves onto a pause or delay, FadeStep shifts the two
 * levels, and HandOver makes the next entry current. The flags here and the indices and levels in
 * the window carry the state from tick to tick. Even without a cross-fade, one file entry gives
 * way to the next through FadeStep and HandOver, because CueNext turns the fade on.
 */
#include "playlist/playlistsequencer.h"

#include "playlist/playlistwindow.h"

#include <QToolButton>

PlaylistSequencer::PlaylistSequencer(QObject* parent) : PeriodicTask(parent) {}

void PlaylistSequencer::Action()
{
    setInterval(periodMs);
    // A pause holds the cross-fade where it stands.
    if (!wind || !wind->playing || wind->pauseHolds())
        return;
    PlayListWindow& w = *wind;
    if (PlaylistPlayer* current = w.movieAt(w.currentTrack))
        Detect(w, *current);
    // Detect's request is served in the same tick, and before the fade step, which needs
    // `nextTrack` to be set.
    if (advanceToNextTrack && !alreadyAdvancing)
        Advance(w);
    if (fadeMode)
        FadeStep(w);
    // Comes last, once the tick has settled which entry is current.
    w.keepNextReady();
}

void PlaylistSequencer::Detect(PlayListWindow& w, PlaylistPlayer& current)
{
    const PlaylistEntry& entry = w.entries[w.currentTrack];
    const bool once = w.OnceButton->isChecked();
    const bool loop = w.LoopButton->isChecked();
    // With a duration of 180 s and a cut out of 5 s, playback past 175 s jumps to the end.
    if (current.time() / current.TimeScale() > current.Duration() - entry.endPlayTime) {
        current.setTime(current.Duration() * current.TimeScale());
        if (once)
            w.markPaused(true);
    }
    if (current.IsDone()) {
        // Play restarts the entry; returning here keeps the advance from being asked for.
        if (loop) {
            w.Play();
            return;
        }
        current.Stop();
        current.GoToBeginning();
        if (!alreadyAdvancing)
            advanceToNextTrack = true;
        if (once)
            w.markPaused(true);
    }
    // A looping entry never fades into the next one: the loop's restart would
    // stop the entry fading in and the hand-over would leave silence.
    if (!w.playing || loop || w.currentTrack >= w.numFiles())
        return;
    const PlaylistEntry& still = w.entries[w.currentTrack];
    PlaylistPlayer* movie = still.movie.get();
    if (!movie)
        return;
    // For the same entry and a cross-fade of 3 s, the fade starts past 172 s.
    if (movie->time() / movie->TimeScale() > movie->Duration() - still.endPlayTime - double(w.crossFadeTime)) {
        fadeMode = true;
        if (!alreadyAdvancing)
            advanceToNextTrack = true;
        if (once)
            w.markPaused(true);
    }
}

void PlaylistSequencer::Advance(PlayListWindow& w)
{
    w.nextTrack = w.currentTrack + 1;
    // Past the last entry `nextTrack` becomes 0, which the fade takes as the end of the list. A
    // fade under way still runs out and HandOver then clears `playing`; without one it is cleared
    // here.
    if (w.nextTrack >= w.numFiles()) {
        w.nextTrack = 0;
        w.fadingInVolume = 0;
        if (!fadeMode)
            w.playing = false;
    } else if (const PlaylistEntry& next = w.entries[w.nextTrack]; next.isPause() || next.isDelay()) {
        if (next.isDelay())
            w.ArmPlayTimer(next.duration);
        // A fade under way goes on for the entry that leaves, which is no
        // longer the current one: it is faded out and stopped at the hand-over.
        if (fadeMode) {
            // Sharing the player keeps it alive even if its entry is deleted during the fade.
            w.fadingOutMovie = w.entries[w.currentTrack].movie;
            w.fadingInVolume = 0;
        }
        w.currentTrack = w.nextTrack;
    } else if (next.movie) {
        CueNext(w, *next.movie);
    }
    advanceToNextTrack = false;
    alreadyAdvancing = true;
}

void PlaylistSequencer::CueNext(PlayListWindow& w, PlaylistPlayer& next)
{
    const PlaylistEntry& entry = w.entries[w.nextTrack];
    w.fadingInVolume = 0;
    next.GoToBeginning();
    next.setTime(entry.startPlayTime * next.TimeScale());
    applyLevel(w, &next, w.fadingInVolume);
    // Without a cross-fade the next entry gets its full level at once, and the fade mode serves to
    // reach HandOver.
    if (w.crossFadeTime == 0) {
        applyLevel(w, &next, PlayListWindow::fullLevel);
        fadeMode = true;
    }
    w.RouteEntry(w.nextTrack);
    // In a paused list, as Detect leaves it for the Once button, the entry stays cued at its cut
    // in without starting.
    if (w.paused)
        return;
    next.setPlaybackStartTime(entry.startPlayTime * next.TimeScale());
    next.Play(entry.displayTitle(), true, false);
}

void PlaylistSequencer::FadeStep(PlayListWindow& w)
{
    w.fadingOutVolume -= w.fadeRate;
    if (w.nextTrack > 0)
        w.fadingInVolume += w.fadeRate;
    // At a rate of 51, five steps bring the levels to 0 and 255, which are still applied; the
    // sixth passes a limit and hands over.
    if (w.fadingOutVolume < 0 || w.fadingInVolume > PlayListWindow::fullLevel) {
        HandOver(w);
        return;
    }
    PlaylistPlayer* outgoing = w.fadingOutMovie ? w.fadingOutMovie.get() : w.movieAt(w.currentTrack);
    applyLevel(w, outgoing, w.fadingOutVolume);
    // The two indices are equal once Advance has moved onto a pause or delay, and then nothing
    // fades in.
    if (w.nextTrack > 0 && w.nextTrack != w.currentTrack)
        applyLevel(w, w.movieAt(w.nextTrack), w.fadingInVolume);
}

void PlaylistSequencer::HandOver(PlayListWindow& w)
{
    if (w.fadingOutMovie) {
        w.fadingOutMovie->Stop();
        w.fadingOutMovie->GoToBeginning();
        w.fadingOutMovie.reset();
    } else if (PlaylistPlayer* current = w.movieAt(w.currentTrack)) {
        current->Stop();
    }
    w.currentTrack = w.nextTrack;
    w.fadingOutVolume = PlayListWindow::fullLevel;
    alreadyAdvancing = false;
    fadeMode = false;
    // Handing over to entry 0 means the list has ended: it stops, and the set `alreadyAdvancing`
    // holds back another advance.
    if (w.currentTrack != 0)
        return;
    w.playing = false;
    alreadyAdvancing = true;
    if (PlaylistPlayer* first = w.movieAt(0))
        first->GoToBeginning();
}

void PlaylistSequencer::applyLevel(PlayListWindow& w, PlaylistPlayer* movie, double level)
{
    // The fraction of a level is cut off, so 127.5 is sent as 127.
    w.SetPlayListMovieVolume(movie, qint64(level));
}
