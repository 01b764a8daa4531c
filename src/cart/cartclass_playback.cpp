#include "cart/cartclass.h"

#include "app/app.h"
#include "common/monotonicclock.h"
#include "player/mymovieclass.h"
#include "rack/rackservices.h"
#include "remote/remoteprotocol.h"

#include <algorithm>

namespace {

constexpr qint64 normalRate = 65536;
constexpr qint64 fullVolume = 255;

}

void CartClass::Play()
{
    MarkChangedForRemote();
    app().SetSerialOutput(true);
    if (isPlayList) {
        PlayPlaylist();
        return;
    }
    ReloadSoundFileIfNecessary();
    // A player without audio would never report an end and the cart would stay
    // "playing" for good; it is counted like an empty cart instead.
    if (!hasPlayer()) {
        numTimesPlayed += 1;
        alreadyPlayed = true;
        if (wind)
            wind->LookAtCarts();
        return;
    }
    if (disabled)
        return;
    if (abort && wind)
        wind->AbortAllCarts();
    if (app().prefsCartStartAbortsOthers || cartStartAbortsOthers)
        app().StopAllRacksPlaybackCanFade();
    if (paused) {
        PausePlaying();
        return;
    }
    RoutePlayer();
    m->GoToBeginning();
    const double start = double(startOffset) + startOffsetFraction;
    const double cut = double(endOffset) + endOffsetFraction;
    m->SetActiveSegment(start, m->Duration() - start - cut);
    m->setVolume(wind && wind->isMuted() ? 0.0 : double(volume));
    // While a fade runs or its restore is pending, `volume` is a passing level:
    // taken as the volume to come back to, it would become the cart's setting.
    if (!fading && !fadingIn && oldVolumeTimer <= 0)
        oldVolume = volume;
    StartPlayer();
    MarkPlaying();
    ScheduleRepeat();
    numTimesPlayed += 1;
    alreadyPlayed = true;
}

void CartClass::RoutePlayer()
{
    if (soundOutputDevice.isEmpty())
        app().SetMovieOutputComponent(m.get(), app().soundOutputDevice, app().prefsLeftCh, app().prefsRightCh);
    else
        app().SetMovieOutputComponent(m.get(), soundOutputDevice, leftCh, rightCh);
}

void CartClass::MarkPlaying()
{
    playing = true;
    fading = false;
    update();
    if (!wind)
        return;
    wind->setLastCartNum(int(cartNum));
    wind->LookAtCarts();
}

void CartClass::StartPlayer()
{
    const qint64 rate = playBackwards ? -normalRate : normalRate - rateValue;
    if (rate < 0)
        m->GoToEnd();
    m->Play(title, LogFilePlay, looping);
    m->setRate(rate);
    m->setRateChangesPreservePitch(true);
    m->setPitch(pitchValue);
}

void CartClass::ScheduleRepeat()
{
    if (repeatPeriod <= 0)
        return;
    if (nextRepeatPlayTime > 0)
        nextRepeatPlayTime += double(repeatPeriod);
    else
        nextRepeatPlayTime = app().monotonicClock().nowSeconds() + double(repeatPeriod);
}

void CartClass::StopPlaying()
{
    MarkChangedForRemote();
    if (app().prefsFadeoutCartRatherThanStopping || fadeoutCartOnClick) {
        nextRepeatPlayTime = 0.0;
        Fade();
        return;
    }
    if (!hasPlayer())
        return;
    StopAndRewind();
    nextRepeatPlayTime = 0.0;
}

void CartClass::PausePlaying()
{
    MarkChangedForRemote();
    if (!hasPlayer())
        return;
    if (paused) {
        m->ResumePlay(title, LogFilePlay);
        paused = false;
        app().SetSerialOutput(true);
    } else {
        m->Stop();
        paused = true;
    }
}

void CartClass::ForceStopPlaying()
{
    MarkChangedForRemote();
    if (!hasPlayer())
        return;
    StopAndRewind();
}

void CartClass::StopAndRewind()
{
    m->Stop();
    m->GoToBeginning();
    playing = false;
    paused = false;
    // A fade-in cut short here would leave its passing level as the cart's volume.
    RestoreVolumeAfterInterruptedFades();
    update();
    app().SendMessageToAllConnections(RemoteProtocol::StopNotice());
}

void CartClass::RestoreVolumeAfterInterruptedFades()
{
    if (fading) {
        fading = false;
        volume = oldVolume;
    }
    if (fadingIn) {
        fadingIn = false;
        volume = oldVolume;
    }
}

void CartClass::SetVolume(qint64 v)
{
    volume = std::clamp<qint64>(v, 0, fullVolume);
    volSlider = volume;
    if (hasPlayer())
        m->setVolume(double(volume));
    update();
}

void CartClass::Fade()
{
    fadeoutTriggerTime = m ? m->time() / m->TimeScale() : 0.0;
    MarkChangedForRemote();
    if (oldVolumeTimer >= 1 || fading)
        return;
    // A fade-out begun during a fade-in takes over from it: run together, the
    // two steps cancel out and the cart would never fall silent. The volume to
    // come back to stays the one from before the fade-in.
    if (fadingIn)
        fadingIn = false;
    else
        oldVolume = volume;
    fading = true;
}

void CartClass::PlayFadeIn()
{
    MarkChangedForRemote();
    fadingIn = true;
    oldVolume = volume;
    volume = 0;
    Play();
    EndFadeInThatNeverStarted();
}

void CartClass::PlayFadeInFromLastFadeOut()
{
    MarkChangedForRemote();
    fadingIn = true;
    oldVolume = volume;
    if (volume == fullVolume)
        volume = 0;
    Play();
    EndFadeInThatNeverStarted();
    if (!playing || !hasPlayer())
        return;
    m->Play(title, false, looping);
    m->setTime(fadeoutTriggerTime * m->TimeScale());
    m->setVolume(double(volume));
}

void CartClass::EndFadeInThatNeverStarted()
{
    // A cart that did not start (empty, disabled, a playlist) would keep the
    // silent starting level as its volume and fade in at its next start.
    if (playing)
        return;
    volume = oldVolume;
    fadingIn = false;
}

void CartClass::PlayFrom(double seconds, bool pause)
{
    MarkChangedForRemote();
    app().SetSerialOutput(true);
    if (!hasPlayer())
        return;
    RoutePlayer();
    m->GoToBeginning();
    m->setTime(m->TimeScale() * seconds);
    // A player still marked done from its last play would make the rack end
    // the cued cart at its next check, and start the next one on air.
    m->isDone = false;
    m->setVolume(double(volume));
    paused = pause;
    MarkPlaying();
    if (!pause)
        m->ResumePlay(title, LogFilePlay);
}
