// Mute, Talk and the master volume slider. Mute silences this rack's playing
// players; Talk and the slider act on the computer's one output volume, which
// every rack's slider shows.

#include "rack/rackwindow.h"

#include "cart/cartclass.h"
#include "player/mymovieclass.h"
#include "platform/volume/systemvolume.h"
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
    // Only the user's drag reaches the output: values set from code (Talk,
    // the 200 ms follow, the opening) and keyboard steps do not.
    if (!draggingVolume)
        return;
    setOutputPercent(VolumeSlider->value());
    if (TalkButton->isChecked())
        talkVolume = VolumeSlider->value();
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
