#include "rack/rackwindow.h"

#include "app/app.h"
#include "cart/cartclass.h"
#include "platform/ui/keyboardstate.h"
#include "platform/ui/windowplacement.h"
#include "rack/rackscreens.h"
#include "rackfile/rackloader.h"

#include <QScrollBar>
#include <QSize>
#include <QTimer>
#include <algorithm>

namespace {

// Five cart widths by sixteen cart heights; nothing for an unknown size.
QSize scrollExtent(qint64 cartSize)
{
    switch (cartSize) {
    case 0:
        return {950, 720};
    case 1:
        return {1185, 896};
    case 2:
        return {1585, 1200};
    default:
        return {0, 0};
    }
}

// How far the grid scrolls beyond its extent, in both directions.
constexpr int scrollSlack = 20;

} // namespace

void RackWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Event_Resized();
}

void RackWindow::Event_Resized()
{
    HandleWindowSize();
}

void RackWindow::HandleWindowSize()
{
    const QList<RackScreens::Screen> screens = app().rackScreens().screens();
    if (!screens.isEmpty()) {
        const QRect main = screens.first().geometry;
        if (main.width() < Width())
            setWidth(main.width());
        if (main.height() - gridTop < Height())
            setHeight(main.height() - gridTop);
    }
    const QSize extent = scrollExtent(cartSize);
    // Below 36 x 72 the formulas give a negative size; the area is then empty.
    const int canvasWidth = std::max(0, Width() - gridLeft - scrollBarSize);
    const int canvasHeight = std::max(0, Height() - gridTop - scrollBarSize);
    GridArea->setGeometry(gridLeft, gridTop, canvasWidth, canvasHeight);
    ScrollBarHorz->setGeometry(gridLeft, canvasHeight + gridTop, canvasWidth, scrollBarSize);
    ScrollBarHorz->setRange(0, std::max(0, extent.width() - canvasWidth + scrollSlack));
    ScrollBarVert->setGeometry(canvasWidth + gridLeft, gridTop, scrollBarSize, canvasHeight);
    ScrollBarVert->setRange(0, std::max(0, extent.height() - canvasHeight + scrollSlack));
    for (qint64 i = 0; i < numCarts; ++i)
        if (carts_[i])
            carts_[i]->update();
}

// The carts sit at their cells on a holder that the scroll values offset, so
// a new cart size keeps them in step with the bars; the maxima follow the
// new size at once, and a bar beyond its new maximum is brought back.
void RackWindow::HandleCartSizeChange()
{
    for (qint64 i = 0; i < numCarts; ++i)
        if (carts_[i])
            carts_[i]->SetCartSize(cartSize);
    HandleWindowSize();
}

void RackWindow::UpdateAroundControls()
{
    QRegion around(rect());
    QList<QWidget*> controls = centralWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    controls << menuWidget();
    for (const QWidget* control : controls)
        if (control && control->isVisible())
            around -= QRect(control->mapTo(this, QPoint(0, 0)), control->size());
    update(around);
}

void RackWindow::HoldGridUntilLoaded()
{
    if (!rackLoader || rackLoader->finished())
        return;
    gridHolds_ |= GridLoading;
    gridContent_->setUpdatesEnabled(false);
    QTimer::singleShot(gridHoldMs, this, &RackWindow::RevealGrid);
}

void RackWindow::RevealGrid()
{
    gridHolds_ &= ~GridLoading;
    ShowGridWhenFree();
}

void RackWindow::HoldGridWhileRacksOpen()
{
    gridHolds_ |= GridRacksOpening;
    gridContent_->setUpdatesEnabled(false);
}

void RackWindow::EndRacksOpeningHold()
{
    gridHolds_ &= ~GridRacksOpening;
    ShowGridWhenFree();
}

void RackWindow::ShowGridWhenFree()
{
    // Enabled again, the grid asks for its one paint; a grid once shown is
    // painted as any other, covered or not.
    if (!gridHolds_ && !covered_ && !gridContent_->updatesEnabled())
        gridContent_->setUpdatesEnabled(true);
}

void RackWindow::ScrollGrid(qint64 dx, qint64 dy)
{
    gridContent_->move(gridContent_->pos() + QPoint(int(dx), int(dy)));
}

void RackWindow::ScrollBarVert_ValueChanged()
{
    const int v = ScrollBarVert->value();
    ScrollGrid(0, oldYscroll - v);
    oldYscroll = ScrollBarVert->value();
}

void RackWindow::ScrollBarHorz_ValueChanged()
{
    const int v = ScrollBarHorz->value();
    ScrollGrid(oldXscroll - v, 0);
    oldXscroll = ScrollBarHorz->value();
}

bool RackWindow::EditChangeCartSize()
{
    cartSize = cartSize + 1;
    if (cartSize > 2)
        cartSize = 0;
    HandleCartSizeChange();
    return false;
}

void RackWindow::SetCartModeOfAll(qint64 mode)
{
    for (qint64 i = 0; i < numCarts; ++i)
        if (carts_[i]) {
            carts_[i]->cartMode = mode;
            carts_[i]->repaint();
        }
    cartMode = mode;
    update();
}

bool RackWindow::EditShowVolumeSliders()
{
    SetCartModeOfAll(1);
    return false;
}

bool RackWindow::EditShowProgress()
{
    SetCartModeOfAll(2);
    return false;
}

bool RackWindow::EditShowNothing()
{
    SetCartModeOfAll(0);
    return false;
}

void RackWindow::TryToPositionWindow(qint64 width, qint64 height, qint64 left, qint64 top)
{
    if (app().keyboard().isShiftDown())
        return;
    if (width < 120 || height < 120 || left < 0 || top < 30)
        return;
    QList<QRect> areas;
    for (const RackScreens::Screen& screen : app().rackScreens().screens())
        areas << screen.available;
    // The stored values are 32-bit; the stored height leaves the menu bar out.
    const QSize size(int(std::min<qint64>(width, QWIDGETSIZE_MAX)),
                     int(std::min<qint64>(height, QWIDGETSIZE_MAX)) + menuHeight());
    WindowPlacement::apply(*this, QPoint(int(left), int(top)), size, areas, WindowPlacement::Cut::LessThanHalf);
}
