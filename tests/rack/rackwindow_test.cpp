/*
 * Checks the rack window as a whole: the layout and start values of its controls, the grid of
 * carts, how it opens and closes, and which menu items work on it. The tests open racks through
 * the fixture and look at the window and at the application's list of racks, where an entry is
 * null while that rack has no window. A user's close keeps the window and its entry, while a close
 * during quitting clears both. Menu items reflect the front rack only after EnableMenuItems has
 * run, so the tests call it after opening a rack.
 */
#include "app/menubar.h"
#include "platform/ui/windowstack.h"
#include "player/soundplayer.h"
#include "support/rackfixture.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>

namespace {

class RackWindowTest : public RackTest {};

TEST_F(RackWindowTest, ControlsHaveTheirNamesPlacesAndDesignedValues)
{
    RackWindow* rack = openRack(0);
    struct Control {
        const char* name;
        QRect place; // in the client area
    };
    for (const Control& control :
         {Control{"MuteButton", QRect(231, 3, 60, 22)}, Control{"TalkButton", QRect(231, 27, 60, 22)},
          Control{"CanvasStatus", QRect(490, 1, 500, 36)}, Control{"VolumeSlider", QRect(20, 32, 180, 16)},
          Control{"StaticClock", QRect(20, 3, 199, 24)}, Control{"LeftChannelVolume", QRect(303, 7, 175, 16)},
          Control{"RightChannelVolume", QRect(303, 31, 175, 16)}, Control{"StatusProgressBar", QRect(499, 23, 483, 10)}}) {
        // Controls are found by their object names, so renaming one fails here even if its place
        // is unchanged.
        auto* widget = rack->findChild<QWidget*>(QString::fromLatin1(control.name));
        ASSERT_NE(widget, nullptr) << control.name;
        // The place is mapped to the central widget because a control may sit inside another
        // container, where its own position would be relative to that.
        const QRect placed(widget->mapTo(rack->centralWidget(), QPoint(0, 0)), widget->size());
        EXPECT_EQ(placed, control.place) << control.name;
    }
    EXPECT_TRUE(rack->MuteButton->isCheckable() && !rack->MuteButton->isChecked());
    EXPECT_EQ(rack->MuteButton->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(rack->VolumeSlider->maximum(), 100);
    EXPECT_EQ(rack->VolumeSlider->pageStep(), 20);
    EXPECT_EQ(rack->LeftChannelVolume->maximum(), 255);
    EXPECT_EQ(rack->StatusProgressBar->maximum(), 1000);
    // The bar stays hidden until a cart plays.
    EXPECT_FALSE(rack->StatusProgressBar->isVisible());
    EXPECT_EQ(rack->StaticClock->text(), QStringLiteral("-"));
    for (auto [timer, period] : {std::pair{rack->SupervisionTimer, 1000}, {rack->QueueTimer, 200}}) {
        EXPECT_TRUE(timer->isActive()) << period;
        EXPECT_EQ(timer->interval(), period);
    }
    EXPECT_TRUE(rack->ClockTimer->isActive());
    EXPECT_GT(rack->ClockTimer->interval(), 0);
    // The longest wait is a whole second plus the 5 ms by which the tick follows the boundary.
    EXPECT_LE(rack->ClockTimer->interval(), 1005) << "the clock ticks just after the next second begins";
}

TEST_F(RackWindowTest, TheGridHoldsItsCartsOnTheGridArea)
{
    RackWindow* rack = openRack(0);
    // The corners of the numbering: first cart, end of the first row, start of the second, and the
    // last. Cart 74 is in column 74 % 5 = 4 and row 74 / 5 = 14.
    for (int n : {0, 4, 5, 74}) {
        CartClass& c = *rack->cart(n);
        EXPECT_EQ(c.xPos, n % 5);
        EXPECT_EQ(c.yPos, n / 5);
        EXPECT_TRUE(rack->GridArea->isAncestorOf(&c));
        EXPECT_TRUE(c.isVisibleTo(rack));
        EXPECT_EQ(c.wind, rack);
    }
    EXPECT_EQ(rack->cart(74)->mapTo(rack->centralWidget(), QPoint(0, 0)), QPoint(780, 686));
}

TEST_F(RackWindowTest, AUserCloseHidesSavesAndClearsTheOpenFlag)
{
    RackWindow* rack = openLoadedRack(5);
    // Set so that the close has something to clear; a rack the user closed must not open again at
    // the next start.
    application->setRackOpensAtStart(5, true);
    CartClass& playing = *rack->cart(0);
    playing.SetFile(sound(QStringLiteral("a.wav"), 5.0), QStringLiteral("A"));
    playing.Play();
    ASSERT_TRUE(playing.playing);
    playing.volume = 220;
    playing.Fade();
    // Stops in the middle of the fade, when the level has moved but the cart is still fading. The
    // close must then bring back 220 instead of saving a half-faded volume.
    for (int tick = 0; tick < 30; ++tick)
        playing.FadeTick();
    rack->cart(1)->title = QStringLiteral("Changed");
    rack->close();
    EXPECT_FALSE(rack->isVisible());
    // The window is only hidden, so its entry still points to the same object, and DisplayRack
    // below shows that one again and highlights the cart it is given.
    EXPECT_EQ(application->racks()[5], rack);
    EXPECT_FALSE(application->preferences().rackAutoOpen[5]);
    EXPECT_FALSE(playing.playing);
    EXPECT_FALSE(playing.fading);
    EXPECT_EQ(playing.volume, 220) << "the fade cut off by the close leaves the volume as it was set";
    EXPECT_EQ(playing.playLevel, 220);
    EXPECT_TRUE(rackFileBytes(5).contains("Changed"));
    application->DisplayRack(5, 7);
    EXPECT_EQ(application->racks()[5], rack);
    EXPECT_TRUE(rack->isVisible());
    EXPECT_TRUE(rack->cart(7)->highlight);
}

TEST_F(RackWindowTest, QuittingClosesTheRackForGood)
{
    // The guarded pointer turns null when the window is deleted, which a plain pointer could not
    // show.
    QPointer<RackWindow> rack = openLoadedRack(8);
    application->setQuitting(true);
    rack->close();
    application->setQuitting(false);
    // The entry is cleared at once, before the deferred delete runs, so nothing can reach the
    // dying window through the list.
    EXPECT_EQ(application->racks()[8], nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(rack.isNull());
}

TEST_F(RackWindowTest, OnlyRackIndexes0To49Open)
{
    // The nearest values outside the range on both sides, and one further up.
    for (int index : {-1, 50, 51}) {
        application->OpenRack(index);
        EXPECT_TRUE(application->windowStack().windows().isEmpty()) << index;
    }
    // A valid index is not enough: without the folder of racks no window is made and the entry
    // stays null.
    application->setOurRacksFolder(documents() + QStringLiteral("/nowhere"));
    application->OpenRack(0);
    EXPECT_EQ(application->racks()[0], nullptr);
}

TEST_F(RackWindowTest, RackItemsAreEnabledOnlyWithARackInFront)
{
    MenuBar& bar = application->menuBar();
    // Without any rack open these items must be off, as they would have no window to act on.
    bar.EnableMenuItems();
    for (const char* name : {"RacksRename", "ManagementLockVolumeSliders", "ManagementCopyCartColor", "FileSaveRack"})
        EXPECT_FALSE(bar.Item(QString::fromLatin1(name))->isEnabled()) << name;
    openRack(0);
    bar.EnableMenuItems();
    for (const char* name : {"RacksRename", "ManagementLockVolumeSliders", "ManagementCopyCartColor", "FileSaveRack",
                             "EditChangeCartSize", "EditShowProgress"})
        EXPECT_TRUE(bar.Item(QString::fromLatin1(name))->isEnabled()) << name;
}

TEST_F(RackWindowTest, MenuCommandsActOnTheFrontRack)
{
    RackWindow* back = openRack(0);
    RackWindow* front = openRack(1);
    // The rack opened last is in front; the rest of the test depends on it.
    ASSERT_EQ(application->windowStack().front(), front);
    // A disabled action ignores trigger(), so the items have to be brought up to date first.
    application->menuBar().EnableMenuItems();
    application->menuBar().Item(QStringLiteral("EditShowProgress"))->trigger();
    // Both racks start in mode 1, so the untouched back rack shows that the command reached one
    // window only.
    EXPECT_EQ(front->cartMode, 2);
    EXPECT_EQ(back->cartMode, 1);
}

} // namespace
