#include "cart/cartclass.h"

#include "app/app.h"
#include "common/monotonicclock.h"
#include "player/soundplayer.h"
#include "rack/rackservices.h"
#include "remote/remoteprotocol.h"

#include <algorithm>

namespace {

constexpr qint64 normalRate = 65536;
constexpr qint64 fullVolume = 255;

} // namespace

void CartClass::Play()
{
    StartPlay(false);
}

void CartClass::StartPlay(bool fadeIn)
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
    if (app().preferences().prefsCartStartAbortsOthers || cartStartAbortsOthers)
        app().StopAllRacksPlaybackCanFade();
    if (paused) {
        // A resume goes on with its play; a fade-in asked for starts from silence.
        if (fadeIn) {
            BeginPlayLevel(true);
            m->setVolume(double(playLevel));
        }
        PausePlaying();
        return;
    }
    RoutePlayer();
    m->GoToBeginning();
    const double start = double(startOffset) + startOffsetFraction;
    const double cut = double(endOffset) + endOffsetFraction;
    m->SetActiveSegment(start, m->Duration() - start - cut);
    BeginPlayLevel(fadeIn);
    m->setVolume(wind && wind->isMuted() ? 0.0 : double(playLevel));
    StartPlayer();
    MarkPlaying();
    ScheduleRepeat();
    numTimesPlayed += 1;
    alreadyPlayed = true;
}

// However the last play ended, this one starts from the cart's setting.
void CartClass::BeginPlayLevel(bool fadeIn)
{
    fading = false;
    fadingIn = fadeIn;
    playLevel = fadeIn ? 0 : volume;
}

void CartClass::RoutePlayer()
{
    if (soundOutputDevice.isEmpty())
        app().SetOutputDevice(m.get(), app().preferences().soundOutputDevice, app().preferences().prefsLeftCh,
                              app().preferences().prefsRightCh);
    else
        app().SetOutputDevice(m.get(), soundOutputDevice, leftCh, rightCh);
}

void CartClass::MarkPlaying()
{
    playing = true;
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
    if (app().preferences().prefsFadeoutCartRatherThanStopping || fadeoutCartOnClick) {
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
    EndFades();
    update();
    app().SendMessageToAllConnections(RemoteProtocol::StopNotice());
}

void CartClass::EndFades()
{
    fading = false;
    fadingIn = false;
    playLevel = volume;
}

void CartClass::SetVolume(qint64 v)
{
    volume = std::clamp<qint64>(v, 0, fullVolume);
    volSlider = volume;
    FollowVolume();
    update();
}

void CartClass::FollowVolume()
{
    playLevel = fading || fadingIn ? std::min(playLevel, volume) : volume;
    if (hasPlayer())
        m->setVolume(double(playLevel));
}

void CartClass::Fade()
{
    fadeoutTriggerTime = m ? m->time() / m->TimeScale() : 0.0;
    MarkChangedForRemote();
    if (fading)
        return;
    // A fade-out begun during a fade-in takes over from the level it reached:
    // run together, the two steps would cancel out and the cart never fall silent.
    fadingIn = false;
    fading = true;
}

void CartClass::PlayFadeIn()
{
    StartPlay(true);
}

void CartClass::PlayFadeInFromLastFadeOut()
{
    StartPlay(true);
    if (!playing || !hasPlayer())
        return;
    m->Play(title, false, looping);
    m->setTime(fadeoutTriggerTime * m->TimeScale());
    m->setVolume(double(playLevel));
}

void CartClass::FadeTick()
{
    if (fading)
        FadeOutStep();
    else if (fadingIn)
        FadeInStep();
}

void CartClass::FadeOutStep()
{
    playLevel -= fadeRate;
    if (playLevel < 1)
        EndFadeOut();
    else if (hasPlayer())
        m->setVolume(double(playLevel));
    update();
}

void CartClass::EndFadeOut()
{
    playLevel = 0;
    if (hasPlayer()) {
        m->setTime(m->TimeScale() * m->Duration());
        m->Stop();
        m->isDone = true;
    }
    fading = false;
    // These carts would never be seen as done: a looping player goes round
    // again and a backwards one stands at its start.
    if (playBackwards)
        ForceStopPlaying();
    if (looping)
        ForceStopPlaying();
}

void CartClass::FadeInStep()
{
    playLevel += fadeRate;
    if (playLevel > volume) {
        playLevel = volume;
        fadingIn = false;
    }
    if (hasPlayer())
        m->setVolume(double(playLevel));
    update();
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
    BeginPlayLevel(false);
    m->setVolume(double(playLevel));
    paused = pause;
    MarkPlaying();
    if (!pause)
        m->ResumePlay(title, LogFilePlay);
}
