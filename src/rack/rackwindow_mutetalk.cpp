// Mute, Talk and the master volume slider. Mute silences this rack's playing
// players; Talk and the slider act on the computer's one output volume, which
// every rack's slider shows.

#include "rack/rackwindow.h"

#include "cart/cartclass.h"
#include "platform/volume/systemvolume.h"
#include "player/soundplayer.h"
#include "rack/rackplaybackshared.h"
#include "rack/talkpresses.h"
#include "triggers/triggerservices.h"

#include <QPushButton>
#include <QSlider>
#include <algorithm>

namespace {

constexpr qint64 fullPercent = 100;

void setOutputPercent(qint64 percent)
{
    // A talk level from a damaged rack file must not over-amplify the output.
    TriggerServices::systemVolume().setVolume(double(std::clamp<qint64>(percent, 0, fullPercent)) / 100.0);
}

} // namespace

void RackWindow::HandleMute()
{
    const bool muted = MuteButton->isChecked();
    RackPlayback::forEachPlayingCart(*this, [muted](CartClass& c) {
        if (!muted)
            c.FollowVolume();
        else if (c.hasPlayer())
            c.m->setVolume(0.0);
    });
}

void RackWindow::MuteCarts()
{
    MuteButton->setChecked(!MuteButton->isChecked());
    HandleMute();
}

void RackWindow::HandleTalk()
{
    if (TalkButton->isChecked()) {
        // The level to come back to is the output's, though the slider may
        // not have caught up with it yet.
        SyncVolumeSlider();
        normalVolume = VolumeSlider->value();
        TalkPresses::Pressed(this, normalVolume);
        setOutputPercent(talkVolume);
        VolumeSlider->setValue(int(std::clamp<qint64>(talkVolume, 0, fullPercent)));
        return;
    }
    TalkPresses::Released(this);
    VolumeSlider->setValue(int(normalVolume));
    setOutputPercent(normalVolume);
}

bool RackWindow::EditMute()
{
    MuteCarts();
    return true;
}

bool RackWindow::ActionTalk()
{
    TalkButton->setChecked(!TalkButton->isChecked());
    HandleTalk();
    return true;
}

void RackWindow::MuteButton_Action()
{
    HandleMute();
}

void RackWindow::TalkButton_Action()
{
    HandleTalk();
}

void RackWindow::VolumeSlider_Open()
{
    VolumeSlider->setValue(RackPlayback::sliderPercent(TriggerServices::systemVolume().volume()));
    draggingVolume = false;
}

void RackWindow::VolumeSlider_ValueChanged()
{
    // Values set from code (Talk, the follow of the output, the opening) do
    // not reach the output; the knob held down does.
    if (draggingVolume)
        takeVolumeSlider(VolumeSlider->value());
}

void RackWindow::VolumeSlider_ActionTriggered()
{
    // The operator moved the knob: a click on the track, an arrow or page key,
    // the wheel. A drag reaches the output through the value it moves, and
    // only until the pointer leaves the slider.
    if (!VolumeSlider->isSliderDown())
        takeVolumeSlider(VolumeSlider->sliderPosition());
}

void RackWindow::takeVolumeSlider(int percent)
{
    setOutputPercent(percent);
    if (TalkButton->isChecked())
        talkVolume = percent;
}

void RackWindow::VolumeSlider_MouseDown()
{
    draggingVolume = true;
}

void RackWindow::VolumeSlider_MouseUp()
{
    draggingVolume = false;
}

void RackWindow::VolumeSlider_MouseExit()
{
    draggingVolume = false;
}

void RackWindow::VolumeSlider_LostFocus()
{
    draggingVolume = false;
}
