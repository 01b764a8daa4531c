/*
 * Checks the path from a key to the rack: Qt key events, direct calls with dispatched texts, keys
 * sent to all racks and presses on an infrared remote. Special keys travel as one-character texts,
 * such as code(13) for Return and code(28) to code(31) for left, right, up and down. Two positions
 * matter throughout: lastCartNum, the current cart that arrows move in play mode, and queuedCart,
 * the selection they move when prefsArrowsDontPlay is on. Most tests set one or both, press keys
 * and compare the playing carts.
 */
#include "platform/ui/windowstack.h"
#include "support/fakeremotebuttons.h"
#include "triggers/infraredremote.h"
#include "triggers/rackkeypress.h"
#include "triggers/racktriggerstest.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSlider>

namespace {
// sendEvent delivers at once, so the effect can be checked on the next line. The text has to be
// passed in, because a constructed event has no keyboard layout to derive it from.
void keyPress(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
}

void keyRelease(QWidget* target, int key)
{
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}
} // namespace

class RackKeyboardTest : public RackTriggersTest {};

TEST_F(RackKeyboardTest, HeldFunctionKeysStandForTheKeyPressed)
{
    loaded(1, QStringLiteral("F5"));
    loaded(2, QStringLiteral("F3"));
    loaded(3, QStringLiteral("F7"));
    loaded(4, QStringLiteral("a"));

    keyPress(rack, Qt::Key_F5);
    EXPECT_EQ(playingCarts(), QList<int>{1});
    keyRelease(rack, Qt::Key_F5);

    keyPress(rack, Qt::Key_F3);
    EXPECT_EQ(playingCarts(), (QList<int>{1, 2}));
    // The held F3 replaces the typed letter, so this is a second press of F3 and stops cart 2.
    // Cart 4, whose hot key is "a", must not start.
    keyPress(rack, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    EXPECT_EQ(playingCarts(), QList<int>{1}) << "A with F3 held is F3";
    keyRelease(rack, Qt::Key_F3);

    // No cart has F2; it is held to show that the higher of two held keys, F7, is the one that
    // counts.
    keyPress(rack, Qt::Key_F2);
    keyPress(rack, Qt::Key_F7);
    EXPECT_EQ(playingCarts(), (QList<int>{1, 3}));
    keyPress(rack, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    EXPECT_EQ(playingCarts(), QList<int>{1}) << "with F2 and F7 held, A is F7";
    for (int key : {Qt::Key_F2, Qt::Key_F7})
        keyRelease(rack, key);

    keyPress(rack, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    EXPECT_EQ(playingCarts(), (QList<int>{1, 4})) << "released, the key is itself again";
}

TEST_F(RackKeyboardTest, AModifierAloneStartsNoCartWithoutAHotKey)
{
    loaded(0);
    // Shift alone gives an empty text, and cart 0 has an empty hot key. The two must not count as
    // a match.
    keyPress(rack, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_TRUE(playingCarts().isEmpty());
}

TEST_F(RackKeyboardTest, NoControlOfTheRackTakesTheKeys)
{
    loaded(3);
    rack->setLastCartNum(2);
    QSlider* slider = rack->VolumeSlider;
    const int volume = slider->value();
    // From current cart 2 the keys lead to 3, back to 2 and to 3 again. Only cart 3 has a sound,
    // so it is the one left playing.
    for (int key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Right})
        keyPress(slider, key);
    // Tab sent to a cart must not move the focus or the current cart either; no cart has it as a
    // hot key.
    keyPress(rack->cart(7), Qt::Key_Tab, Qt::NoModifier, code(9));
    EXPECT_EQ(slider->value(), volume);
    EXPECT_EQ(rack->lastCartNum(), 3);
    EXPECT_EQ(playingCarts(), QList<int>{3}) << "the arrows went to the rack, not to the slider";
}

TEST_F(RackKeyboardTest, TheSpaceBarFollowsItsSettings)
{
    struct Case {
        const char* name;
        bool aborts, skips;
        QList<int> playing;
        int lastCart;
    };
    // Cart 0 plays and is current, and cart 2 has the space as its hot key. Skipping stops 0 and
    // starts 1, whereas an abort stops everything and leaves 0 current. In neither of these cases
    // may the hot key of cart 2 be reached.
    const Case cases[] = {
        {"neither: an ordinary hot key", false, false, {0, 2}, 2},
        {"aborts: this rack stops", true, false, {}, 0},
        {"skips: the right arrow", false, true, {1}, 1},
        {"both: abort wins", true, true, {}, 0},
    };
    for (const Case& c : cases) {
        rack->ForceAbortAllCarts();
        loaded(0).Play();
        loaded(1);
        loaded(2, QStringLiteral(" "));
        rack->setLastCartNum(0);
        app().setPreference(&Preferences::prefsSpaceAbortsPlayback, c.aborts);
        app().setPreference(&Preferences::prefsSpaceSkipsToNextCart, c.skips);
        keys->DoKeyDown(code(32));
        EXPECT_EQ(playingCarts(), c.playing) << c.name;
        EXPECT_EQ(rack->lastCartNum(), c.lastCart) << c.name;
    }
}

TEST_F(RackKeyboardTest, EscapeStopsEveryRackAndEndsTheColourCopyMode)
{
    // The second rack is hidden to show that Escape does not stop at the visible windows.
    RackWindow* other = openLoadedRack(1);
    other->hide();
    loaded(0).Play();
    other->cart(4)->SetFile(sound(QStringLiteral("b.wav"), 30.0), QStringLiteral("B"));
    other->cart(4)->Play();
    rack->setCopyingCartColor(true);

    EXPECT_TRUE(keys->DoKeyDown(code(27)));

    EXPECT_FALSE(rack->copyingCartColor());
    EXPECT_TRUE(playingCarts().isEmpty());
    EXPECT_TRUE(playingCartsOf(*other).isEmpty());
}

TEST_F(RackKeyboardTest, ReturnPlaysTheSelectionAndThenScansTheHotKeys)
{
    loaded(4);
    loaded(9, code(13));
    loaded(10, code(3));
    keys->DoKeyDown(code(13));
    EXPECT_EQ(playingCarts(), QList<int>{9}) << "no selection: only the hot key";

    // Return first plays the selected cart 4 and then scans the hot keys, where it finds cart 9
    // already playing and stops it.
    rack->queuedCart = 4;
    keys->DoKeyDown(code(13));
    EXPECT_EQ(playingCarts(), QList<int>{4}) << "the selection starts, the hot key stops its cart";
    EXPECT_EQ(rack->lastCartNum(), 4);

    keys->DoKeyDown(code(3));
    EXPECT_EQ(playingCarts(), (QList<int>{4, 10})) << "the keypad's Enter is a hot key only";
}

TEST_F(RackKeyboardTest, ArrowsStayOnTheGridAndLandOnCartZeroOffIt)
{
    struct Case {
        const char* name;
        qint64 from;
        int arrow;
        qint64 to;
    };
    // The grid has 5 columns and 15 rows, carts 0 to 74. Left and right move by 1, up and down by
    // 5, and a result outside the grid becomes 0: 72 + 5 = 77 lands on 0. No cart is -1 and goes
    // through the same sums, so down from none is -1 + 5 = 4.
    const Case cases[] = {
        {"left on 0", 0, 28, 0},
        {"right on 74", 74, 29, 0},
        {"up from the top row", 3, 30, 0},
        {"down from the bottom row", 72, 31, 0},
        {"right at a row's end", 4, 29, 5},
        {"left at a row's start", 5, 28, 4},
        {"down", 7, 31, 12},
        {"up", 12, 30, 7},
        {"left from none", -1, 28, 0},
        {"right from none", -1, 29, 0},
        {"up from none", -1, 30, 0},
        {"down from none", -1, 31, 4},
    };
    // Both modes must share the same arithmetic; they differ in which position is moved.
    for (bool selection : {false, true}) {
        app().setPreference(&Preferences::prefsArrowsDontPlay, selection);
        for (const Case& c : cases) {
            rack->queuedCart = c.from;
            rack->setLastCartNum(int(c.from));
            keys->HandleArrowKey(code(c.arrow));
            const qint64 landed = selection ? rack->queuedCart : rack->lastCartNum();
            EXPECT_EQ(landed, c.to) << c.name << (selection ? " (selection)" : " (play)");
        }
    }
}

TEST_F(RackKeyboardTest, PlayModeArrowsStopTheRackAndStartTheCartLandedOn)
{
    loaded(11);
    loaded(12);
    loaded(7).Play();
    rack->setLastCartNum(7);
    // Queueing is on and cart 7 is playing, which would make a hot key wait. The arrow stops the
    // rack first and starts cart 12 at once, 7 + 5.
    app().setPreference(&Preferences::prefsQueueCartPlayback, true);
    keys->HandleArrowKey(code(31));
    EXPECT_EQ(playingCarts(), QList<int>{12}) << "started directly, not queued";
    EXPECT_EQ(rack->lastCartNum(), 12);
    keys->HandleArrowKey(code(28));
    EXPECT_EQ(playingCarts(), QList<int>{11});
}

TEST_F(RackKeyboardTest, SelectionModeMovesTheMarkAndReturnPlaysOrStops)
{
    app().setPreference(&Preferences::prefsArrowsDontPlay, true);
    loaded(4);
    // Down from no selection lands on cart 4. Only the mark moves: nothing starts and there is
    // still no current cart.
    keys->DoKeyDown(code(31));
    EXPECT_EQ(rack->queuedCart, 4);
    EXPECT_TRUE(rack->cart(4)->queued);
    EXPECT_TRUE(playingCarts().isEmpty());
    EXPECT_EQ(rack->lastCartNum(), -1);

    keys->DoKeyDown(code(13));
    EXPECT_EQ(playingCarts(), QList<int>{4});
    EXPECT_EQ(rack->lastCartNum(), 4);
    rack->cart(4)->PausePlaying();
    keys->HandleEnterKey();
    EXPECT_TRUE(playingCarts().isEmpty()) << "a paused cart stops, it does not resume";

    // Right moves the mark from 4 to 5, and the old cart has to lose its flag, as only one cart is
    // selected at a time.
    keys->DoKeyDown(code(29));
    EXPECT_FALSE(rack->cart(4)->queued);
    EXPECT_TRUE(rack->cart(5)->queued);
    app().setPreference(&Preferences::prefsArrowsDontPlay, false);
    keys->HandleEnterKey();
    EXPECT_TRUE(rack->cart(5)->queued) << "switching the mode off leaves the selection";
}

TEST_F(RackKeyboardTest, ControlArrowsSetTheCurrentCartsVolumeOnly)
{
    struct Case {
        const char* name;
        int arrow;
        qint64 before, after;
    };
    // The step is 10, held within 0 to 255: 5 - 10 gives 0 and 250 + 10 gives 255. Up and down
    // jump straight to the ends.
    const Case cases[] = {
        {"left at 5", 28, 5, 0}, {"right at 250", 29, 250, 255}, {"left", 28, 100, 90}, {"right", 29, 100, 110},
        {"up", 30, 3, 255},      {"down", 31, 200, 0},
    };
    // Selection mode is on and the selection differs from the current cart, so a Control-arrow
    // that wrongly moved either one would show.
    app().setPreference(&Preferences::prefsArrowsDontPlay, true);
    rack->queuedCart = 20;
    rack->setLastCartNum(6);
    for (const Case& c : cases) {
        rack->cart(6)->volume = c.before;
        keys->Event_KeyDown({code(c.arrow), true});
        EXPECT_EQ(rack->cart(6)->volume, c.after) << c.name;
        EXPECT_EQ(rack->lastCartNum(), 6) << c.name;
        EXPECT_EQ(rack->queuedCart, 20) << c.name;
    }
    // Up sets 255 and left then takes off 10, which leaves 245.
    keyPress(rack, Qt::Key_Up, Qt::MetaModifier);
    keyPress(rack, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(rack->cart(6)->volume, 245) << "Meta and Ctrl are both Control";

    rack->setLastCartNum(-1);
    keys->Event_KeyDown({code(29), true});
    EXPECT_EQ(rack->queuedCart, 20) << "without a current cart Control-arrows do nothing";
}

TEST_F(RackKeyboardTest, OutsideAKeyEventControlIsTheKeyboardsState)
{
    rack->setLastCartNum(6);
    rack->cart(6)->volume = 100;
    // HandleArrowKey is called without a key event here, so Control comes from the fixture's
    // keyboard. The arrow therefore sets the volume to 0 instead of moving on to cart 11.
    keyboard.control = true;
    keys->HandleArrowKey(code(31));
    EXPECT_EQ(rack->cart(6)->volume, 0);
    EXPECT_EQ(rack->lastCartNum(), 6);
}

TEST_F(RackKeyboardTest, RemoteKeysReachEveryRackWindowAndRackSwitchesOnlyOne)
{
    RackWindow* hidden = openLoadedRack(3);
    hidden->hide();
    loaded(0, QStringLiteral("x"));
    hidden->cart(1)->SetFile(sound(QStringLiteral("b.wav"), 30.0), QStringLiteral("B"));
    hidden->cart(1)->hotkey = QStringLiteral("x");
    application->SendAKeyToAllRacks(QStringLiteral("x"));
    EXPECT_EQ(playingCarts(), QList<int>{0});
    EXPECT_EQ(playingCartsOf(*hidden), QList<int>{1});

    RackWindow* third = openLoadedRack(7);
    // Rack 0 is brought to the front so that the steps have a known start: code(12), Page Down,
    // leads to rack 3 and then to rack 7. Three windows receive the key, but it may switch only
    // once.
    application->windowStack().showAndRaise(rack);
    application->SendAKeyToAllRacks(code(12));
    EXPECT_EQ(application->GetCurrentRack(), hidden) << "one step, not one per window";
    application->SendAKeyToAllRacks(code(12));
    EXPECT_EQ(application->GetCurrentRack(), third);
}

TEST_F(RackKeyboardTest, TheInfraredRemoteStepsThroughTheFrontRack)
{
    RackWindow* back = openLoadedRack(1);
    application->windowStack().showAndRaise(rack);
    auto owned = std::make_unique<FakeRemoteButtons>();
    // The remote takes ownership of the fake; this plain pointer is valid only as long as the
    // remote lives.
    FakeRemoteButtons* buttons = owned.get();
    InfraredRemote remote(std::move(owned));
    loaded(0);
    loaded(4);
    // With no current cart, down lands on 4, the reason why that cart is loaded.
    buttons->press(4);
    EXPECT_EQ(playingCarts(), QList<int>{4}) << "minus is the down arrow";
    EXPECT_EQ(back->lastCartNum(), -1);

    app().setPreference(&Preferences::prefsArrowsDontPlay, true);
    buttons->press(32);
    buttons->press(16);
    EXPECT_EQ(rack->queuedCart, 0);
    EXPECT_EQ(playingCarts(), (QList<int>{0, 4})) << "play starts the selection";
    buttons->release(16);
    buttons->press(16);
    EXPECT_EQ(playingCarts(), QList<int>{4}) << "and stops it";
}
