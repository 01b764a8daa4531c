/*
 * Checks the sizes and places of a rack's window, grid, scroll bars and carts, and which saved
 * window geometry is taken over on opening. Several tests store values in a rack, save it, close
 * it and open it again, because the layout and the placing under test happen on opening. The fake
 * screens and the fake shift key have to be set before the rack is opened again. The expected
 * places start from a grid at (20, 56) with 5 carts in each of its 15 rows.
 */
#include "support/rackfixture.h"

#include <QScrollBar>

namespace {

// The helpers destroy the rack they start from, so a caller has to go on with the pointer they
// return.
class RackGeometryTest : public RackTest {
protected:
    // Rack `index` with the cart size in its file, opened again.
    RackWindow* rackOfSize(int index, qint64 size)
    {
        RackWindow* rack = openLoadedRack(index);
        rack->cartSize = size;
        keyboard.shift = true; // keep the saved geometry out of it
        rack = savedAndOpenedAgain(index);
        keyboard.shift = false;
        return rack;
    }

    // Rack `index` saved with this Left, Top, Width and Height, opened again.
    RackWindow* rackSavedAt(int index, const QRect& stored)
    {
        RackWindow* rack = openLoadedRack(index);
        rack->setWidth(stored.width());
        rack->setHeight(stored.height());
        rack->setLeft(stored.x());
        rack->setTop(stored.y());
        return savedAndOpenedAgain(index);
    }

    // A deletion posted by the close would wait for the event loop. Sending it here removes the
    // old window before the same rack is opened again, and the quitting flag is set just for the
    // close.
    RackWindow* savedAndOpenedAgain(int index)
    {
        RackWindow* rack = application->racks()[index];
        rack->FileSaveRack();
        application->setQuitting(true);
        rack->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        application->setQuitting(false);
        return openRack(index);
    }

    // Measured from the central widget, so the result includes the grid's corner and the current
    // scroll offset.
    static QPoint placeOf(const RackWindow& rack, int n)
    {
        return rack.cart(n)->mapTo(rack.centralWidget(), QPoint(0, 0));
    }
};

// The canvas is the window less 36 across and 72 down, and the bars stand 16 inside its right and
// lower edges. The vertical ranges fit 16 cart heights less the canvas plus 20: 16 * 56 - 828 + 20
// = 88 for size 1. The horizontal ones fit five widths: 5 * 237 - 1189 + 20 = 16, with a negative
// result giving 0. Size 7 gets the layout of size 0, but its vertical range is 0.
TEST_F(RackGeometryTest, WorkedLayoutsForTheSizesARackOpensAt)
{
    struct Case {
        qint64 size;
        QSize window, canvas, cartSize;
        int horzTop, horzMax, vertLeft, vertMax;
    };
    const Case cases[] = {
        {0, {1196, 750}, {1160, 678}, {190, 45}, 734, 0, 1180, 62},
        {1, {1225, 900}, {1189, 828}, {237, 56}, 884, 16, 1209, 88},
        {2, {1625, 1185}, {1589, 1113}, {317, 75}, 1169, 16, 1609, 107},
        {7, {1196, 750}, {1160, 678}, {190, 45}, 734, 0, 1180, 0},
    };
    // Large enough for the biggest window, 1625 by 1185, so that fitting to the screen cuts none
    // of them.
    screens.list = {{QRect(0, 0, 2560, 1600), QRect(0, 0, 2560, 1600)}};
    int index = 0;
    for (const Case& test : cases) {
        // Each case takes a rack index of its own, which keeps one case's saved file out of the
        // next.
        RackWindow* rack = rackOfSize(index++, test.size);
        EXPECT_EQ(QSize(rack->Width(), rack->Height()), test.window) << test.size;
        EXPECT_EQ(rack->GridArea->geometry(), QRect(QPoint(20, 56), test.canvas)) << test.size;
        EXPECT_EQ(rack->ScrollBarHorz->geometry().top(), test.horzTop) << test.size;
        EXPECT_EQ(rack->ScrollBarHorz->maximum(), test.horzMax) << test.size;
        EXPECT_EQ(rack->ScrollBarVert->geometry().left(), test.vertLeft) << test.size;
        EXPECT_EQ(rack->ScrollBarVert->maximum(), test.vertMax) << test.size;
        EXPECT_EQ(rack->cart(74)->size(), test.cartSize) << test.size;
        // Cart 74 is column 4 of row 14, the far corner of the grid.
        EXPECT_EQ(placeOf(*rack, 74), QPoint(20 + 4 * test.cartSize.width(), 56 + 14 * test.cartSize.height())) << test.size;
    }
}

// A height may reach the screen's less 56: 700 - 56 = 644. The second screen is much larger, so a
// window fitted to it by mistake would stay uncut.
TEST_F(RackGeometryTest, TheWindowIsFittedToTheMainScreen)
{
    struct Case {
        const char* name;
        QSize asked, kept;
    };
    screens.list = {{QRect(0, 0, 1000, 700), QRect(0, 0, 1000, 700)},
                    {QRect(1000, 0, 3000, 3000), QRect(1000, 0, 3000, 3000)}};
    RackWindow* rack = openRack(0);
    for (const Case& test : {Case{"wider", {1200, 500}, {1000, 500}}, Case{"taller", {800, 900}, {800, 644}},
                             Case{"as wide as the screen", {1000, 644}, {1000, 644}}}) {
        rack->setWidth(test.asked.width());
        rack->setHeight(test.asked.height());
        rack->HandleWindowSize();
        EXPECT_EQ(QSize(rack->Width(), rack->Height()), test.kept) << test.name;
    }
}

// The next size is one more, and beyond 2 it starts again at 0. So 7 goes to 0, while -2 passes
// through -1.
TEST_F(RackGeometryTest, ChangeCartSizeCyclesAndKeepsScrollingInStep)
{
    struct Case {
        qint64 from;
        QList<qint64> steps;
    };
    RackWindow* rack = openRack(0);
    for (const Case& test : {Case{0, {1, 2, 0}}, Case{7, {0}}, Case{-2, {-1, 0}}}) {
        rack->cartSize = test.from;
        for (qint64 expected : test.steps) {
            EXPECT_FALSE(rack->EditChangeCartSize());
            EXPECT_EQ(rack->cartSize, expected) << test.from;
        }
    }
    // The window is set to the dimensions of size 0 by hand, which fixes the canvas height at 750
    // - 72 = 678.
    rack->setWidth(1196);
    rack->setHeight(750);
    rack->cartSize = 2;
    rack->HandleCartSizeChange();
    ASSERT_EQ(rack->ScrollBarVert->maximum(), 1200 - 678 + 20);
    rack->ScrollBarVert->setValue(500);
    EXPECT_EQ(placeOf(*rack, 70), QPoint(20, 56 + 14 * 75 - 500));
    // The old offset of 500 lies outside the new range, so the bar drops to its maximum. The carts
    // have to follow that drop, or they would stand 438 too high.
    rack->EditChangeCartSize(); // back to size 0, whose maximum is 62
    EXPECT_EQ(rack->ScrollBarVert->value(), 62);
    EXPECT_EQ(placeOf(*rack, 70), QPoint(20, 56 + 14 * 45 - 62)) << "carts stay at their cells minus the offset";
}

TEST_F(RackGeometryTest, ScrollingMovesTheCartsAndBack)
{
    RackWindow* rack = openRack(0);
    rack->ScrollBarVert->setValue(30);
    EXPECT_EQ(placeOf(*rack, 5), QPoint(20, 56 + 45 - 30));
    // Goes to the end of the range before returning to 0. A movement lost or counted twice on the
    // way would leave the carts beside their cells.
    rack->ScrollBarVert->setValue(62);
    rack->ScrollBarVert->setValue(0);
    for (int n : {0, 5, 74})
        EXPECT_EQ(placeOf(*rack, n), QPoint(20 + (n % 5) * 190, 56 + (n / 5) * 45));
    EXPECT_EQ(rack->oldYscroll, 0);
}

// A stored size under 120, a Left under 0 or a Top under 30 rejects the whole geometry. Otherwise
// the size is kept, and the place too if most of the rack would be visible. At (1300, 700) the
// first screen shows 620 by 500 of 800 by 600, about 65 percent; at (1500, 800) it shows 420 by
// 400, 35 percent.
TEST_F(RackGeometryTest, SavedGeometryTakesItsPlaceOnlyWhereMostOfTheRackIsOnAScreen)
{
    screens.list = {{QRect(0, 0, 1920, 1200), QRect(0, 25, 1920, 1175)},
                    {QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024)}};
    const RackWindow* any = openRack(49);
    // Height() leaves the menu bar out while Qt's geometry() includes it, so the difference is
    // added to each expected height.
    const int menu = any->geometry().height() - any->Height();
    const QSize designed(1196, 750 + menu);
    const QSize stored(800, 600 + menu);
    struct Case {
        const char* name;
        QRect stored; // Left, Top, Width and Height
        bool shift;
        bool moved; // else left to the window manager
        QRect geometry; // the client area, menu bar included; only its size when not moved
    };
    const Case cases[] = {
        {"all tests passed", {0, 30, 800, 600}, false, true, {{0, 30}, stored}},
        {"corner at the available edge", {1920, 1175, 800, 600}, false, false, {{}, stored}},
        {"on the second screen", {2000, 100, 800, 600}, false, true, {{2000, 100}, stored}},
        {"cut where most of it is on the screen", {1300, 700, 800, 600}, false, true, {{1300, 700}, QPoint(1919, 1199)}},
        {"mostly below and right of the screen", {1500, 800, 800, 600}, false, false, {{}, stored}},
        {"corner near the screen's corner", {1900, 1150, 800, 600}, false, false, {{}, stored}},
        {"beyond every screen", {5000, 40, 800, 600}, false, false, {{}, stored}},
        {"width 119", {10, 40, 119, 600}, false, false, {{}, designed}},
        {"height 119", {10, 40, 800, 119}, false, false, {{}, designed}},
        {"left -1", {-1, 40, 800, 600}, false, false, {{}, designed}},
        {"top 29", {10, 29, 800, 600}, false, false, {{}, designed}},
        {"shift held", {10, 40, 800, 600}, true, false, {{}, designed}},
    };
    int index = 0;
    for (const Case& test : cases) {
        keyboard.shift = test.shift;
        const RackWindow* rack = rackSavedAt(index++, test.stored);
        keyboard.shift = false;
        EXPECT_EQ(rack->testAttribute(Qt::WA_Moved), test.moved) << test.name;
        // The window manager chooses the position of a window that was not moved, so just its size
        // can be compared.
        EXPECT_EQ(test.moved ? rack->geometry() : QRect({}, rack->size()), test.geometry) << test.name;
    }
}

// Progress is chosen twice in a row to show that a second choice keeps the mode and does not
// switch it off.
TEST_F(RackGeometryTest, DisplayModesReachEveryCart)
{
    RackWindow* rack = openRack(0);
    struct Case {
        bool (RackWindow::*command)();
        qint64 mode;
    };
    for (const Case& test : {Case{&RackWindow::EditShowProgress, 2}, Case{&RackWindow::EditShowProgress, 2},
                             Case{&RackWindow::EditShowNothing, 0}, Case{&RackWindow::EditShowVolumeSliders, 1}}) {
        EXPECT_FALSE((rack->*test.command)());
        EXPECT_EQ(rack->cartMode, test.mode);
        for (int n = 0; n < 75; ++n)
            ASSERT_EQ(rack->cart(n)->cartMode, test.mode) << n;
    }
}

} // namespace
