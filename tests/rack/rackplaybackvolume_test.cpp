/*
 * Checks Mute, Talk and the volume slider against a faked output. The output's level is a fraction
 * up to 1.0, while the slider shows whole percents. The operator's moves go from the slider to the
 * output, and also into the rack's talk level while Talk is down; changes of the output come back
 * to the slider by a notice or at the queue tick. All racks share the one output, so with several
 * Talk buttons down the result depends on the order of presses and releases. Mute is separate: it
 * acts on the carts' players and leaves the output alone.
 */
#include "rack/rackplaybackfixture.h"
#include "rack/talkpresses.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <functional>
#include <utility>

using RackMuteTest = RackPlaybackTest;
using RackTalkTest = RackPlaybackTest;

TEST_F(RackMuteTest, MuteSilencesThePlayingPlayersUntilAVolumeIsSetAgain)
{
    RackWindow& rack = quietRack();
    CartClass& before = loaded(rack, 0, QStringLiteral("Before"));
    CartClass& after = loaded(rack, 1, QStringLiteral("After"));
    before.volume = 200;
    after.volume = 150;
    before.Play();

    rack.MuteCarts();
    EXPECT_TRUE(rack.MuteButton->isChecked());
    EXPECT_EQ(before.m->Volume(), 0.0);
    after.Play();
    EXPECT_EQ(after.m->Volume(), 0.0) << "a cart started while muted plays silently";
    EXPECT_EQ(before.volume, 200) << "the cart's own volume is kept";

    // This overwrites the volumes of both carts, which is why the first cart comes back at 255
    // below and not at its earlier 200.
    rack.MaxVolumes();
    EXPECT_NEAR(after.m->Volume(), 255.0, 0.01) << "a volume command makes it heard although Mute is down";
    // Gives the carts different volumes again, so that unmuting shows each player taking its own
    // cart's value.
    after.volume = 150;

    // The second call lifts the mute.
    rack.MuteCarts();
    EXPECT_NEAR(before.m->Volume(), 255.0, 0.01);
    EXPECT_NEAR(after.m->Volume(), 150.0, 0.01);
}

TEST_F(RackTalkTest, TalkDropsToTheTalkLevelAndRestoresTheWholePercent)
{
    // Set before the rack opens, so the slider starts from it. The percent is cut off, not
    // rounded: 0.567 shows as 56, and Talk later puts back 0.56.
    output.level = 0.567;
    RackWindow& rack = quietRack();
    EXPECT_EQ(rack.VolumeSlider->value(), 56);
    ASSERT_EQ(rack.talkVolume, 0) << "a new rack";

    rack.ActionTalk();
    EXPECT_EQ(output.level, 0.0) << "a new rack's talk level silences the output";
    EXPECT_EQ(rack.VolumeSlider->value(), 0);

    // The drag changes the talk level only; the 56 remembered when Talk went down must survive it.
    rack.VolumeSlider_MouseDown();
    rack.VolumeSlider->setValue(30);
    rack.VolumeSlider_MouseUp();
    EXPECT_DOUBLE_EQ(output.level, 0.30);
    EXPECT_EQ(rack.talkVolume, 30) << "dragging while Talk is down sets the talk level";

    rack.ActionTalk();
    EXPECT_DOUBLE_EQ(output.level, 0.56);
    EXPECT_EQ(rack.VolumeSlider->value(), 56);
}

TEST_F(RackTalkTest, OnlyADragReachesTheOutputAndTheSliderFollowsIt)
{
    struct Case {
        const char* name;
        double outputBefore;
        bool drag;
        int value;
        double outputAfter;
        int sliderAfterTick;
    };
    // Without a drag, setValue moves the knob but not the output, and the next tick pulls the knob
    // back. In the last row 0.29 * 100 is slightly below 29 in floating point, so cutting it off
    // gives 28.
    const Case cases[] = {
        {"a keyboard step jumps back", 0.5, false, 40, 0.5, 50},
        {"a drag sets the output", 0.5, true, 40, 0.4, 40},
        {"a change elsewhere shows", 0.73, false, 73, 0.73, 73},
        {"0.29 shows as 28", 0.29, false, 29, 0.29, 28},
    };
    RackWindow& rack = quietRack();
    for (const Case& k : cases) {
        output.level = k.outputBefore;
        if (k.drag)
            rack.VolumeSlider_MouseDown();
        rack.VolumeSlider->setValue(k.value);
        rack.QueueTimer_Action();
        EXPECT_EQ(rack.VolumeSlider->value(), k.drag ? k.value : k.sliderAfterTick)
            << k.name << ": the slider is left alone while dragged";
        // Leaving the slider ends the drag, so the following tick may write to it again.
        rack.VolumeSlider_MouseExit();
        rack.QueueTimer_Action();
        EXPECT_DOUBLE_EQ(output.level, k.outputAfter) << k.name;
        EXPECT_EQ(rack.VolumeSlider->value(), k.sliderAfterTick) << k.name;
    }
    rack.VolumeSlider->setValue(10);
    EXPECT_DOUBLE_EQ(output.level, 0.29) << "once the pointer left, the drag no longer reaches the output";

    // Qt still regards the knob as held after the pointer has left, so the rack cannot go by the
    // slider's own pressed state.
    rack.VolumeSlider->setSliderDown(true);
    rack.VolumeSlider_MouseExit();
    rack.VolumeSlider->setSliderPosition(60);
    EXPECT_DOUBLE_EQ(output.level, 0.29) << "nor do the knob's moves while the button stays down outside";
    rack.VolumeSlider->setSliderDown(false);
}

TEST_F(RackTalkTest, IdleSlidersFollowAChangeElsewhereWithoutATick)
{
    RackWindow& a = quietRack(0);
    RackWindow& b = quietRack(1);
    b.VolumeSlider_MouseDown();
    // Unlike a plain assignment to level, this notifies the racks, so no tick is needed.
    output.setElsewhere(0.5);
    EXPECT_EQ(a.VolumeSlider->value(), 50);
    EXPECT_EQ(b.VolumeSlider->value(), 80) << "a slider being dragged is left alone";
    b.VolumeSlider_MouseUp();

    output.setElsewhere(1.0);
    output.setElsewhere(0.5);
    a.ActionTalk();
    a.ActionTalk();
    EXPECT_DOUBLE_EQ(output.level, 0.50) << "Talk puts back the level the output had";
}

TEST_F(RackTalkTest, TalkPutsBackTheOutputsLevelEvenBeforeTheSliderCaughtUp)
{
    RackWindow& rack = quietRack();
    output.level = 0.5; // no notice has reached the rack yet
    // The slider still shows 80 here. Talk has to remember the output's own level, or the second
    // press would bring back 0.80.
    rack.ActionTalk();
    rack.ActionTalk();
    EXPECT_DOUBLE_EQ(output.level, 0.50);
    EXPECT_EQ(rack.VolumeSlider->value(), 50);
}

TEST_F(RackTalkTest, TwoRacksShareTheOneOutput)
{
    RackWindow& a = quietRack(0);
    RackWindow& b = quietRack(1);
    a.talkVolume = 20;
    b.talkVolume = 40;
    // A remembers 80 and sets 20; B remembers 20 and sets 40. Releasing A gives 80 although B is
    // still down, and releasing B then gives 20.
    a.ActionTalk();
    b.QueueTimer_Action();
    b.ActionTalk();
    EXPECT_DOUBLE_EQ(output.level, 0.40);
    a.ActionTalk();
    EXPECT_DOUBLE_EQ(output.level, 0.80);
    b.ActionTalk();
    EXPECT_DOUBLE_EQ(output.level, 0.20) << "B puts back what it saw: A's talk level";
}

TEST_F(RackTalkTest, QuittingWithTalkDownRestoresTheLevelFromBeforeTheFirstTalk)
{
    struct Case {
        const char* name;
        bool firstPressedClosesFirst;
        bool releaseFirstPressed;
        double restored;
    };
    // While the first press still stands, its remembered 0.80 wins whichever window closes first.
    // Once A is released, only B's press is left, and B remembers A's talk level, 0.20.
    const Case cases[] = {
        {"both down, the first pressed closes first", true, false, 0.80},
        {"both down, the last pressed closes first", false, false, 0.80},
        {"the first released before the quit", true, true, 0.20},
    };
    for (const Case& k : cases) {
        output.level = 0.8;
        RackWindow* a = &quietRack(0);
        RackWindow* b = &quietRack(1);
        a->talkVolume = 20;
        b->talkVolume = 40;
        a->ActionTalk();
        b->QueueTimer_Action();
        b->ActionTalk();
        if (k.releaseFirstPressed)
            a->ActionTalk();
        app().setQuitting(true);
        // Swapping the pointers reverses the closing order, because the && below closes a before
        // b, and b only if a agreed to close.
        if (!k.firstPressedClosesFirst)
            std::swap(a, b);
        EXPECT_TRUE(a->close() && b->close()) << k.name;
        // No event loop runs here, so the deferred deletions are carried out by hand before the
        // rack's slot is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(app().racks()[0], nullptr) << k.name << ": closed for good";
        EXPECT_DOUBLE_EQ(output.level, k.restored) << k.name;
        EXPECT_EQ(TalkPresses::count(), 0) << k.name;
        app().setQuitting(false);
    }
}

TEST_F(RackTalkTest, TheQuitCommandReleasesTalk)
{
    RackWindow& rack = quietRack();
    rack.talkVolume = 25;
    rack.ActionTalk();
    ASSERT_TRUE(app().QuitApplication());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_DOUBLE_EQ(output.level, 0.80);
}

TEST_F(RackTalkTest, ReleasingEveryTalkAtQuitPutsTheButtonsUp)
{
    RackWindow& a = quietRack(0);
    RackWindow& b = quietRack(1);
    a.talkVolume = 20;
    b.talkVolume = 40;
    // B is pressed first and remembers 80, A remembers 20. The final 0.80 therefore belongs to the
    // earliest press, not to the rack with the lowest index.
    b.ActionTalk();
    a.QueueTimer_Action();
    a.ActionTalk();
    TalkPresses::ReleaseAll();
    EXPECT_DOUBLE_EQ(output.level, 0.80);
    EXPECT_FALSE(a.TalkButton->isChecked());
    EXPECT_FALSE(b.TalkButton->isChecked());
    EXPECT_EQ(b.VolumeSlider->value(), 80);
}

TEST_F(RackTalkTest, ADamagedTalkLevelDoesNotAmplify)
{
    RackWindow& rack = quietRack();
    rack.talkVolume = 5000;
    // Taken as a percentage, 5000 would be a level of 50.0; the output gets the upper limit of
    // 1.0.
    rack.ActionTalk();
    EXPECT_DOUBLE_EQ(output.level, 1.0);
    EXPECT_EQ(rack.talkVolume, 5000) << "the stored value is kept as read";
}

// The operator's own moves of the slider, whatever the style makes of a click
// on the track: each sets the output it shows, and the knob stays there.
TEST_F(RackTalkTest, EveryMoveOfTheOperatorSetsTheOutputTheSliderShows)
{
    // The steps the slider takes for its arrow and page keys, which reach it
    // only when the rack's hot keys let them through.
    const auto step = [](QAbstractSlider::SliderAction action) {
        // Wrapped in std::function so that steps and clicks, which are different lambda types, fit
        // in one table.
        return std::function<void(QSlider&)>([action](QSlider& slider) { slider.triggerAction(action); });
    };
    // x is in the slider's own pixels. The table needs the knob at 50 to lie between x = 10 and x
    // = 170.
    const auto click = [](int x) {
        return std::function<void(QSlider&)>([x](QSlider& slider) {
            const QPointF at(x, slider.height() / 2);
            QMouseEvent press(QEvent::MouseButtonPress, at, slider.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(&slider, &press);
            // A release event lists the buttons still held, hence NoButton here.
            QMouseEvent release(QEvent::MouseButtonRelease, at, slider.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QCoreApplication::sendEvent(&slider, &release);
        });
    };
    const struct {
        const char* name;
        std::function<void(QSlider&)> move;
        bool talk;
    } cases[] = {
        {"a click on the track right of the knob", click(170), false},
        {"a click on the track left of the knob", click(10), false},
        {"a step up", step(QAbstractSlider::SliderSingleStepAdd), false},
        {"a step down", step(QAbstractSlider::SliderSingleStepSub), false},
        {"a page up", step(QAbstractSlider::SliderPageStepAdd), false},
        {"a page down", step(QAbstractSlider::SliderPageStepSub), false},
        {"a page up while Talk is down", step(QAbstractSlider::SliderPageStepAdd), true},
    };
    int index = 0;
    for (const auto& c : cases) {
        output.level = 0.5;
        RackWindow& rack = quietRack(index++);
        // Brings the knob to 50, which leaves room to move both ways.
        rack.QueueTimer_Action();
        // A new rack's talk level is 0, so the knob drops to the bottom and only an upward move
        // can show a change.
        if (c.talk)
            rack.ActionTalk();
        const int before = rack.VolumeSlider->value();
        c.move(*rack.VolumeSlider);
        const int moved = rack.VolumeSlider->value();
        EXPECT_NE(moved, before) << c.name << ": the knob moves";
        EXPECT_DOUBLE_EQ(output.level, moved / 100.0) << c.name;
        if (c.talk) {
            EXPECT_EQ(rack.talkVolume, moved) << c.name << ": the talk level follows";
        }
        // A move that had not reached the output would be undone by this tick.
        rack.QueueTimer_Action();
        EXPECT_EQ(rack.VolumeSlider->value(), moved) << c.name << ": the knob stays where it was put";
        if (c.talk)
            rack.ActionTalk();
    }
}
