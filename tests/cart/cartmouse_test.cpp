/*
 * Sends presses, drags and wheel turns to a cart and checks which of the competing actions wins. A
 * press meets the click block and the rack modes before the cart's own areas, and those before the
 * modifier keys, the queue and the click settings, so an early check hides the later ones. The
 * fixture replaces the options dialog and the drag with recorders, and outcome() turns the
 * recorders and the cart's flags into one phrase that a table row can name. Most tests call the
 * handlers directly; one goes through Qt's event delivery.
 */
#include "cart/carttestsupport.h"
#include "cart/starttimewindow.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>
#include <string>

namespace {

// The options hook is a plain function without access to the fixture, so its count lives at
// namespace scope and has to be zeroed before each use.
int optionsOpened = 0;
void recordOptions(CartClass*)
{
    ++optionsOpened;
}

// The table below also fills this by position, so the field order matters: {true, true, true,
// false, false} means Shift, Option and Control.
struct Keys {
    bool shift = false, option = false, control = false, command = false, secondary = false;
};

// Control travels as Qt's Meta modifier and Command as Qt's Control modifier. Swapping the two
// would make the Control rows test Command and the other way round.
CartPressKeys pressKeys(const Keys& k)
{
    Qt::KeyboardModifiers modifiers;
    modifiers.setFlag(Qt::ShiftModifier, k.shift);
    modifiers.setFlag(Qt::AltModifier, k.option);
    modifiers.setFlag(Qt::MetaModifier, k.control);
    modifiers.setFlag(Qt::ControlModifier, k.command);
    return CartPressKeys::of(k.secondary ? Qt::RightButton : Qt::LeftButton, modifiers);
}

class CartMouseTest : public CartTest {
protected:
    void SetUp() override
    {
        CartTest::SetUp();
        optionsOpened = 0;
        CartClass::installOptionsDialog(&recordOptions);
        application->setCartDragStarter(&drags);
    }

    // Prompts are closed while the cart they point to still exists. The options hook belongs to
    // the class and would outlive this fixture, so it is taken out again by hand.
    void TearDown() override
    {
        closePrompts();
        CartClass::installOptionsDialog(nullptr);
        CartTest::TearDown();
    }

    // The cart opens the prompt itself and the test holds no pointer to it, so it has to be
    // searched for among the top-level widgets.
    static void closePrompts()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* prompt = qobject_cast<StartTimeWindow*>(w))
                prompt->init(nullptr);
    }

    // Visibility and owner are both checked, because a prompt widget can still exist after it was
    // closed, or belong to another cart.
    bool promptOpenForCart() const
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* prompt = qobject_cast<StartTimeWindow*>(w))
                if (prompt->isVisible() && prompt->theCart == cart.get())
                    return true;
        return false;
    }

    // A quarter of a second is ample slack, as the positions compared here are 2, 20 and 30
    // seconds. Without a player the answer is false.
    bool near(double seconds) const { return cart->m && std::abs(cart->m->time() - seconds) < 0.25; }

    // What a press did, in words: the in point is at 2 s, a playing cart was
    // left at 30 s and its last fade-out began at 20 s.
    std::string outcome() const
    {
        // The order of these checks is part of the result. Dialog and message come first because
        // the cart's flags may still show what it was doing before the press.
        if (optionsOpened)
            return "options";
        if (!messages.shown.isEmpty())
            return "lock message";
        if (promptOpenForCart())
            return "prompt";
        // A paused cart keeps playing set, and so does one that is fading out, so both are asked
        // about before the plain playing checks. Otherwise a paused cart would be reported as
        // "plays on".
        if (cart->paused)
            return "paused";
        if (cart->fading)
            return "fades out";
        if (cart->playing && cart->fadingIn)
            return near(20.0) ? "fades in from the last fade-out" : "fades in";
        if (cart->playing)
            return near(2.0) ? "plays from the in point" : near(30.0) ? "plays on" : "plays elsewhere";
        // Reached only when the cart does not play, so a press that both asked the queue and
        // started the cart would be reported as playing.
        if (!rack.queueAsked.isEmpty())
            return "queued";
        return "nothing";
    }

    // The application is given a pointer to this recorder, so it is a fixture member and not a
    // local of SetUp.
    RecordingDragStarter drags;
};

// One row is one press on a freshly arranged cart. Both the handler's return value and the visible
// effect are checked, since they vary independently: a plain press on an idle cart plays it and
// returns false, while Shift plays it and returns true.
TEST_F(CartMouseTest, PressCascadeFollowsKeysStateAndSettings)
{
    enum State { Idle, Playing, Paused };
    const struct {
        const char* name;
        State state;
        Keys keys;
        // Rows fill these flags by position. In "plain on playing with pause" the fifth flag is
        // true, which sets clickPausesPlayback; the eighth value is the expected return value and
        // the last the phrase from outcome().
        bool fadeInCart, queueTakes, replayPending, locked, pauseOnClick, restartOnClick, fadeOnStop;
        bool expectedResult;
        const char* expected;
    } cases[] = {
        {"plain on idle", Idle, {}, false, false, false, false, false, false, false, false, "plays from the in point"},
        {"Option alone on idle", Idle, {.option = true}, false, false, false, false, false, false, false, false, "plays from the in point"},
        {"Shift on idle", Idle, {.shift = true}, false, false, false, false, false, false, false, true, "plays from the in point"},
        {"Shift+Option on idle", Idle, {.shift = true, .option = true}, false, false, false, false, false, false, false, true, "fades in"},
        {"Shift+Option+Control on idle", Idle, {true, true, true, false, false}, false, false, false, false, false, false, false, true, "fades in from the last fade-out"},
        {"Control+Shift on idle", Idle, {.shift = true, .control = true}, false, false, false, false, false, false, false, true, "prompt"},
        {"Control alone on idle", Idle, {.control = true}, false, false, false, false, false, false, false, true, "options"},
        {"secondary button on idle", Idle, {.secondary = true}, false, false, false, false, false, false, false, true, "options"},
        {"Command on idle", Idle, {.command = true}, false, false, false, false, false, false, false, true, "options"},
        {"Command on idle with fade-in", Idle, {.command = true}, true, false, false, false, false, false, false, true, "fades in"},
        {"Control on idle with fade-in", Idle, {.control = true}, true, false, false, false, false, false, false, true, "options"},
        {"plain on idle with fade-in", Idle, {}, true, false, false, false, false, false, false, true, "fades in"},
        {"plain, the queue takes it", Idle, {}, false, true, false, false, false, false, false, false, "queued"},
        {"fade-in, the queue takes it", Idle, {}, true, true, false, false, false, false, false, false, "queued"},
        {"Shift+Option+Control, the queue takes it",
         Idle,
         {true, true, true, false, false},
         false,
         true,
         false,
         false,
         false,
         false,
         false,
         false,
         "queued"},
        {"Shift skips the queue", Idle, {.shift = true}, false, true, false, false, false, false, false, true, "plays from the in point"},
        {"Command while locked", Idle, {.command = true}, false, false, false, true, false, false, false, true, "lock message"},
        {"secondary button while locked", Idle, {.secondary = true}, false, false, false, true, false, false, false, true, "lock message"},
        {"plain cancels a pending replay", Idle, {}, false, false, true, false, false, false, false, true, "nothing"},
        {"fade-in acts before the replay", Idle, {}, true, false, true, false, false, false, false, true, "fades in"},
        {"plain on playing stops", Playing, {}, false, false, false, false, false, false, false, false, "nothing"},
        {"plain on playing with pause", Playing, {}, false, false, false, false, true, false, false, true, "paused"},
        {"plain on playing with restart", Playing, {}, false, false, false, false, false, true, false, true, "plays from the in point"},
        {"plain on playing fades it out", Playing, {}, false, false, false, false, false, false, true, false, "fades out"},
        {"Shift on playing restarts", Playing, {.shift = true}, false, false, false, false, false, false, false, true, "plays from the in point"},
        {"Command on playing", Playing, {.command = true}, false, false, false, false, false, false, false, true, "plays on"},
        {"Control+Shift on playing", Playing, {.shift = true, .control = true}, false, false, false, false, false, false, false, true, "plays on"},
        {"Shift+Option+Control on playing", Playing, {true, true, true, false, false}, false, false, false, false, false, false, false, true, "plays on"},
        {"Shift+Option on playing", Playing, {.shift = true, .option = true}, false, false, false, false, false, false, false, true, "plays from the in point"},
        {"any press resumes a paused cart", Paused, {.command = true}, false, false, false, false, false, false, false, true, "plays on"},
    };
    // Sixty seconds keep the in point at 2, the fade mark at 20 and the running position at 30
    // inside the file.
    load(60.0);
    for (const auto& c : cases) {
        // The cart is shared by the rows, so whatever the previous press started is ended before
        // the new settings go in.
        cart->ForceStopPlaying();
        cart->startOffset = 2;
        cart->fadeoutTriggerTime = 20.0;
        cart->fadeInCart = c.fadeInCart;
        // Written for every row because a forced stop does not clear a scheduled replay, and a
        // leftover one would swallow the next plain press.
        cart->nextRepeatPlayTime = c.replayPending ? 9000.0 : 0.0;
        cart->clickPausesPlayback = c.pauseOnClick;
        cart->clickRestartsPlayback = c.restartOnClick;
        cart->fadeoutCartOnClick = c.fadeOnStop;
        cart->EndFades();
        cart->volume = 200;
        if (c.state != Idle) {
            cart->Play();
            // Play starts at the in point, 2 s. Moving on to 30 s lets outcome() tell a cart that
            // was restarted from one that was left alone.
            cart->m->setTime(30.0);
        }
        if (c.state == Paused)
            cart->PausePlaying();
        app().setPreference(&Preferences::prefsDisallowChanges, c.locked);
        rack.queueTakes = c.queueTakes;
        // The recorders are emptied after the cart has been arranged, so that what outcome() reads
        // comes from the press alone.
        rack.queueAsked.clear();
        messages.shown.clear();
        optionsOpened = 0;
        closePrompts();

        // The point (60, 10) lies above the volume and progress bands and outside the drag corner,
        // so the press is decided by keys, state and settings.
        EXPECT_EQ(cart->Event_MouseDown(60, 10, pressKeys(c.keys)), c.expectedResult) << c.name;
        EXPECT_EQ(outcome(), c.expected) << c.name;
    }
}

TEST_F(CartMouseTest, AStoppingPressDuringAFadeInLeavesTheVolumeAndTheNextPressPlaysAtIt)
{
    load(60.0);
    cart->volume = 180;
    cart->fadeRate = 10;
    cart->fadeInCart = true;
    cart->Event_MouseDown(60, 10, {});
    // Nine ticks at 10 a tick bring the fade to about 90, half way to 180. If the stop kept that
    // level as the cart's volume, the checks for 180 below would fail.
    for (int tick = 0; tick < 9; ++tick)
        cart->FadeTick();
    EXPECT_FALSE(cart->Event_MouseDown(60, 10, {}));
    EXPECT_FALSE(cart->playing);
    EXPECT_FALSE(cart->fadingIn);
    EXPECT_EQ(cart->volume, 180);
    // With the fade-in switched off the next press is a plain start, which should sound at the
    // full 180 at once.
    cart->fadeInCart = false;
    cart->Event_MouseDown(60, 10, {});
    EXPECT_TRUE(cart->playing);
    EXPECT_NEAR(cart->m->Volume(), 180.0, 1e-9);
}

// No file is loaded. The Shift presses still return true, so the return value tells that the press
// was dealt with and not that anything sounds.
TEST_F(CartMouseTest, APressOnACartWithNothingToPlayDoesNothing)
{
    EXPECT_FALSE(cart->Event_MouseDown(60, 10, {}));
    EXPECT_FALSE(cart->playing);
    EXPECT_TRUE(cart->Event_MouseDown(60, 10, pressKeys({.shift = true})));
    EXPECT_TRUE(cart->Event_MouseDown(60, 10, pressKeys({.shift = true, .control = true})));
    EXPECT_FALSE(promptOpenForCart());
}

// Several conditions are switched on together to show their order: with clicks disabled and insert
// mode active, the block wins and nothing is inserted.
TEST_F(CartMouseTest, ClickBlocksAndRackModesComeFirst)
{
    load(60.0);
    cart->highlight = true;
    app().setCartClicksDisabled(true);
    rack.inserting = true;
    EXPECT_TRUE(cart->Event_MouseDown(60, 10, {}));
    EXPECT_FALSE(cart->highlight) << "every press clears the search highlight";
    EXPECT_TRUE(rack.inserted.isEmpty());
    // A positive vertical delta lowers the volume, so without the block this turn would leave 250.
    EXPECT_TRUE(cart->Event_MouseWheel(0, 0, 0, 5));
    EXPECT_EQ(cart->volume, 255) << "the wheel changes nothing either";

    app().setCartClicksDisabled(false);
    // The corner starts at x = 181 and y = 36 or higher up, so (185, 40) would arm a drag if the
    // mode were not asked first.
    EXPECT_TRUE(cart->Event_MouseDown(185, 40, {})) << "insert mode wins over the drag corner";
    EXPECT_EQ(rack.inserted, QList<int>{7});
    rack.inserting = false;
    rack.deleting = true;
    EXPECT_TRUE(cart->Event_MouseDown(60, 10, {}));
    EXPECT_EQ(rack.deleted, QList<int>{7});
    EXPECT_FALSE(cart->playing);
    EXPECT_EQ(drags.started, 0);
}

// The first press finds no colour held, so it takes both colours and the bold flag from the cart.
// Once gotColor is set, the next press hands them to the cart that is pressed.
TEST_F(CartMouseTest, CopyColourModeTakesThenGivesColours)
{
    auto other = makeCart(8);
    cart->buttonColor = QColor(10, 20, 30);
    cart->textColor = QColor(200, 100, 0);
    cart->boldText = true;
    rack.copyingColor = true;
    EXPECT_TRUE(cart->Event_MouseDown(60, 10, {}));
    EXPECT_TRUE(rack.gotColor);
    EXPECT_EQ(rack.copyButton, QColor(10, 20, 30));
    EXPECT_TRUE(other->Event_MouseDown(60, 10, {}));
    EXPECT_EQ(other->buttonColor, QColor(10, 20, 30));
    EXPECT_EQ(other->textColor, QColor(200, 100, 0));
    EXPECT_TRUE(other->boldText);
}

TEST_F(CartMouseTest, RackModesChangeNothingWhileChangesAreLocked)
{
    app().setPreference(&Preferences::prefsDisallowChanges, true);
    rack.deleting = true;
    EXPECT_TRUE(cart->Event_MouseDown(60, 10, {}));
    EXPECT_TRUE(rack.deleted.isEmpty());
    EXPECT_EQ(messages.shown.size(), 1);
    // Delete mode is switched off so that the second press can only meet the copy mode.
    rack.deleting = false;
    rack.copyingColor = true;
    // With a colour already held the press would paint the cart (1, 1, 1). The default (200, 200,
    // 200) afterwards shows that the lock held.
    rack.gotColor = true;
    rack.copyButton = QColor(1, 1, 1);
    cart->Event_MouseDown(60, 10, {});
    EXPECT_EQ(cart->buttonColor, QColor(200, 200, 200));
}

TEST_F(CartMouseTest, DragCornerArmsADragThatStartsWhenThePointerMoves)
{
    load(60.0);
    cart->cartMode = 0; // no volume band under the corner
    EXPECT_TRUE(cart->Event_MouseDown(190 - 9, 45 - 9, {}));
    EXPECT_FALSE(cart->playing);
    EXPECT_EQ(drags.started, 0) << "a bare click in the corner drags nothing";
    // The pointer is still where it was pressed, so the distance is zero and below Qt's drag
    // threshold.
    cart->Event_MouseDrag(190 - 9, 45 - 9);
    EXPECT_EQ(drags.started, 0);
    // Moving left by exactly startDragDistance() is already enough; the threshold itself counts as
    // a drag.
    cart->Event_MouseDrag(190 - 9 - QApplication::startDragDistance(), 45 - 9);
    EXPECT_EQ(drags.started, 1);
    // The payload is the rack number, a space and the cart number, here rack 3 and slot 7.
    EXPECT_EQ(drags.payload, QByteArray("3 7"));
    cart->Event_MouseUp(0, 0);

    EXPECT_FALSE(cart->Event_MouseDown(190 - 10, 45 - 9, {})) << "x = width - 10 is outside the corner";
    EXPECT_TRUE(cart->playing);
}

// The press lands in the drag corner, but resuming comes first and arms no drag. The following
// move covers 85 pixels sideways, far more than a drag normally needs, and still starts none.
TEST_F(CartMouseTest, APausedCartCannotBeDraggedOnlyResumed)
{
    load(60.0);
    cart->Play();
    cart->PausePlaying();
    EXPECT_TRUE(cart->Event_MouseDown(185, 40, {}));
    EXPECT_FALSE(cart->paused);
    cart->Event_MouseDrag(100, 10);
    EXPECT_EQ(drags.started, 0);
}

// At size 0 the band runs for 165 pixels from x = 10, and the file lasts 165 seconds, so a pixel
// is a second: x = 92 seeks to 92 - 10 = 82. Column 9 still counts as a hit and is held at 0,
// while x = 177 misses.
TEST_F(CartMouseTest, ProgressBandSeeksWithinItsBounds)
{
    const struct {
        const char* name;
        qint64 size;
        int x, y;
        double expectedPosition; // -1: missed, the plain press plays from the in point
    } cases[] = {
        {"left end", 0, 10, 30, 0.0},
        {"right end", 0, 175, 30, 165.0},
        {"middle, bottom row", 0, 92, 44, 82.0},
        {"first column", 0, 9, 30, 0.0},
        {"above the band", 0, 92, 27, -1},
        {"below the band", 0, 92, 45, -1},
        {"right of the band", 0, 177, 30, -1},
        {"size 1 top row", 1, 10, 36, 0.0},
        {"size 1 bottom row", 1, 10, 52, 0.0},
        {"size 1 above", 1, 10, 35, -1},
        {"size 1 below", 1, 10, 53, -1},
    };
    load(165.0);
    cart->cartMode = 2;
    for (const auto& c : cases) {
        cart->ForceStopPlaying();
        cart->SetCartSize(c.size);
        // An in point of 5 s separates a miss, which plays from 5, from a hit at the left end,
        // which plays from 0.
        cart->startOffset = 5;
        EXPECT_EQ(cart->Event_MouseDown(c.x, c.y, {}), c.expectedPosition >= 0) << c.name;
        ASSERT_TRUE(cart->playing) << c.name;
        const double expected = c.expectedPosition >= 0 ? c.expectedPosition : 5.0;
        EXPECT_NEAR(cart->m->time(), expected, 0.01) << c.name;
    }
}

// The lock does not send the press on to the later checks. Shift would normally start an idle
// cart, so silence here shows that the band took the press and dropped it.
TEST_F(CartMouseTest, ProgressBandOfALockedCartIsDead)
{
    load(165.0);
    cart->cartMode = 2;
    cart->lockVolume = true;
    EXPECT_TRUE(cart->Event_MouseDown(92, 30, pressKeys({.shift = true})));
    EXPECT_FALSE(cart->playing);
}

TEST_F(CartMouseTest, VolumeBandGrabsTheSliderStrictlyInside)
{
    const struct {
        int y;
        bool grabbed;
    } cases[] = {{25, false}, {26, true}, {38, true}, {39, false}};
    load(60.0);
    for (const auto& c : cases) {
        cart->ForceStopPlaying();
        // No mouse-up is sent between the rows, so the grab of the previous one is released by
        // hand.
        cart->volumeSliding = false;
        EXPECT_EQ(cart->Event_MouseDown(60, c.y, {}), c.grabbed) << c.y;
        EXPECT_EQ(cart->volumeSliding, c.grabbed) << c.y;
        EXPECT_EQ(cart->playing, !c.grabbed) << c.y << ": a missed band goes on to the plain press";
    }
    cart->ForceStopPlaying();
    cart->volumeSliding = false;
    // A locked volume makes the band swallow the press: it returns true, yet neither grabs the
    // slider nor plays the cart.
    cart->lockVolume = true;
    EXPECT_TRUE(cart->Event_MouseDown(60, 30, {}));
    EXPECT_FALSE(cart->volumeSliding);
    EXPECT_FALSE(cart->playing);
}

// At size 0 the slider covers 155 pixels from x = 15, and the result is cut to a whole number: x =
// 92 gives 77 * 255 / 155 = 126.7, so 126. Pointers beyond either end are held at 0 and 255.
TEST_F(CartMouseTest, SliderDragSetsTheVolumeFromThePointer)
{
    const struct {
        int x;
        qint64 volume;
    } cases[] = {{170, 255}, {15, 0}, {92, 126}, {400, 255}, {-50, 0}};
    load(60.0);
    ASSERT_TRUE(cart->Event_MouseDown(60, 30, {}));
    for (const auto& c : cases) {
        cart->Event_MouseDrag(c.x, 30);
        EXPECT_EQ(cart->volume, c.volume) << c.x;
        EXPECT_NEAR(cart->m->Volume(), double(c.volume), 0.5) << c.x;
    }
    cart->Event_MouseDrag(92, 30);
    // Changing the volume behind the slider's back reveals whether the repeated move is applied:
    // it would bring 126 back.
    cart->SetVolume(120);
    cart->Event_MouseDrag(92, 30);
    EXPECT_EQ(cart->volume, 120) << "size 0 ignores a move to the value it set last";
    cart->Event_MouseDrag(100, 10);
    EXPECT_EQ(cart->volume, 120) << "at y 20 or above nothing changes";
    cart->Event_MouseUp(100, 30);
    cart->Event_MouseDrag(170, 30);
    EXPECT_EQ(cart->volume, 120) << "released";

    cart->SetCartSize(1);
    // The release above ended the grab, so it is set again directly, without a press.
    cart->volumeSliding = true;
    cart->Event_MouseDrag(117, 40);
    cart->SetVolume(120);
    cart->Event_MouseDrag(117, 40);
    EXPECT_EQ(cart->volume, 126) << "larger sizes apply every move";
}

// The vertical delta is subtracted and the result held between 0 and 255: 250 + 10 becomes 255 and
// 3 - 5 becomes 0. A sideways turn or a locked cart returns false and leaves the volume as it was.
TEST_F(CartMouseTest, WheelTurnsTheVolumeWithinRange)
{
    const struct {
        const char* name;
        qint64 volume;
        int deltaX, deltaY;
        bool locked;
        bool taken;
        qint64 expected;
    } cases[] = {
        {"up past full", 250, 0, -10, false, true, 255}, {"down past silence", 3, 0, 5, false, true, 0},
        {"down a step", 100, 0, 1, false, true, 99},     {"sideways only", 100, 4, 0, false, false, 100},
        {"locked", 100, 0, 5, true, false, 100},
    };
    for (const auto& c : cases) {
        cart->volume = c.volume;
        cart->lockVolume = c.locked;
        EXPECT_EQ(cart->Event_MouseWheel(10, 10, c.deltaX, c.deltaY), c.taken) << c.name;
        EXPECT_EQ(cart->volume, c.expected) << c.name;
    }
}

TEST_F(CartMouseTest, DesktopEventsReachTheHandlers)
{
    load(60.0);
    const QPointF at(60, 10);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(cart.get(), &press);
    EXPECT_TRUE(press.isAccepted());
    EXPECT_TRUE(cart->playing);
    // Stopped first because the options open on an idle cart; on a playing one the click would
    // have to compete with the playback.
    cart->ForceStopPlaying();

    QMouseEvent controlClick(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::MetaModifier);
    QCoreApplication::sendEvent(cart.get(), &controlClick);
    EXPECT_EQ(optionsOpened, 1) << "Control with the primary button is a contextual click";

    // One wheel notch is 120 in Qt, negative towards the user. It lowers the volume by the
    // system's lines per notch, so a setting of 3 gives 252.
    QWheelEvent notchDown(at, at, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(cart.get(), &notchDown);
    EXPECT_EQ(cart->volume, 255 - QApplication::wheelScrollLines());
    EXPECT_TRUE(notchDown.isAccepted());
}

// Command on its own is not contextual, although it opens the options on an idle cart too. The
// difference shows on a cart with a fade-in, where Command fades in but Control still opens the
// options.
TEST_F(CartMouseTest, ModifierKeysMapToTheDesktopsKeys)
{
    const CartPressKeys ctrl = CartPressKeys::of(Qt::LeftButton, Qt::ControlModifier);
    EXPECT_TRUE(ctrl.command);
    EXPECT_FALSE(ctrl.contextual);
    const CartPressKeys meta = CartPressKeys::of(Qt::LeftButton, Qt::MetaModifier);
    EXPECT_TRUE(meta.control);
    EXPECT_TRUE(meta.contextual);
    const CartPressKeys alt = CartPressKeys::of(Qt::LeftButton, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_TRUE(alt.option);
    EXPECT_TRUE(alt.shift);
    EXPECT_TRUE(CartPressKeys::of(Qt::RightButton, {}).contextual);
}

} // namespace
