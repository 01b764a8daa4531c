// The rack editing commands and the click modes they arm. Carts move by
// exchanging the contents of two cells; the 75 cart controls stay put.

#include "rack/rackwindow.h"

#include "app/app.h"
#include "app/menubar.h"
#include "cart/cartclass.h"
#include "platform/ui/messageboxes.h"
#include "rack/editingconfirmation.h"
#include "rack/editingcursor.h"
#include "rack/rackeditingtools.h"

namespace {

const QString lockCaption = QStringLiteral("Lock Volume Sliders");
const QString unlockCaption = QStringLiteral("Unlock Volume Sliders");
const QString lockItemName = QStringLiteral("ManagementLockVolumeSliders");
// The highest cell index on the 75-cell grid, and also the amount VerticalSortMap subtracts to
// wrap from the bottom of one column to the top of the next.
constexpr qint64 lastGridCell = 74;

void redrawEveryCart(RackWindow& rack)
{
    for (qint64 n = 0; n < rack.numCarts; ++n) {
        EditingCursor::Set(Qt::WaitCursor);
        if (CartClass* c = rack.cart(n))
            c->repaint();
    }
    EditingCursor::Set(Qt::ArrowCursor);
}

// Both ends of the swap name this same rack, so contents move only between two of its cells and
// the cart pointers keep their places.
void exchange(RackWindow& rack, qint64 a, qint64 b)
{
    app().RackCartSwap(rack.windowNum(), int(a), rack.windowNum(), int(b), false);
}

} // namespace

// Turns a position counted down the columns into a cell index counted along the rows. Each step
// goes one row down, and passing the last cell wraps to the next column. With five columns,
// position 14 is cell 70, and position 15 reaches 75, which wraps to cell 1. Cell 74 itself does
// not wrap, so the last position stays on the last cell.
qint64 RackWindow::VerticalSortMap(qint64 n) const
{
    qint64 cell = 0;
    for (qint64 step = 0; step < n; ++step) {
        cell += gridColumns;
        if (cell > lastGridCell)
            cell -= lastGridCell;
    }
    return cell;
}

bool RackWindow::EditClearAllCartsFromRack()
{
    if (app().RefusesChanges())
        return false;
    const EditingQuestion question{QStringLiteral("Are you sure you want to clear all the carts?"),
                                   QStringLiteral("If you do, all of your carts will be erased "),
                                   QStringLiteral("OK"),
                                   QString(),
                                   false,
                                   false};
    // Only the action button goes on; any other answer leaves the carts alone.
    if (app().editingConfirmation().Ask(question) != EditingConfirmation::Answer::Action)
        return false;
    // ClearCart stops a playing cart first, so that no released player goes
    // on sounding unlogged while the remote clients think it still plays.
    for (qint64 n = 0; n < numCarts; ++n)
        if (CartClass* c = carts_[n])
            c->ClearCart();
    return false;
}

bool RackWindow::RacksRename()
{
    if (!app().RefusesChanges())
        RackEditingTools::OpenRenameWindow(this);
    return false;
}

bool RackWindow::EditAlphabetizeRack()
{
    if (app().RefusesChanges())
        return false;
    const EditingQuestion question{QStringLiteral("Do you want to alphabetize the contents of this rack?"),
                                   QStringLiteral("You will not be able to undo it. "),
                                   QStringLiteral("Horizontal"),
                                   QStringLiteral("Vertical"),
                                   true,
                                   true};
    const EditingConfirmation::Answer answer = app().editingConfirmation().Ask(question);
    if (answer == EditingConfirmation::Answer::Cancel)
        return false;
    const bool vertical = answer == EditingConfirmation::Answer::Alternate;
    // The sort works on positions; this alone decides whether they run along the rows or down the
    // columns.
    const auto cellAt = [this, vertical](qint64 position) { return vertical ? VerticalSortMap(position) : position; };
    EditingCursor::Set(Qt::WaitCursor);
    // An exchange sort: position i is compared with every later one and swapped whenever the
    // comparison returns true, so it is settled before i advances. The titles are read afresh each
    // time because a swap changes what both cells hold.
    for (qint64 i = 0; i + 1 < numCarts; ++i)
        for (qint64 j = i + 1; j < numCarts; ++j) {
            const qint64 a = cellAt(i);
            const qint64 b = cellAt(j);
            if (carts_[a] && carts_[b] && App::MyStrCompare(carts_[a]->title, carts_[b]->title))
                exchange(*this, a, b);
        }
    redrawEveryCart(*this);
    return false;
}

bool RackWindow::ManagementSetCartColorsToDefault()
{
    if (app().RefusesChanges())
        return false;
    for (qint64 n = 0; n < numCarts; ++n)
        if (CartClass* c = carts_[n]) {
            // Only the button colour is reset; the text colour and bold setting stay.
            c->buttonColor = CartClass::defaultButtonColor;
            c->repaint();
        }
    return false;
}

bool RackWindow::ManagementLockVolumeSliders()
{
    if (app().RefusesChanges())
        return false;
    volumeSlidersLocked_ = !volumeSlidersLocked_;
    ShowLockVolumeSlidersCaption();
    // Each cart holds its own copy of the flag, so the carts have to follow whenever the rack's
    // flag changes.
    for (qint64 n = 0; n < numCarts; ++n)
        if (CartClass* c = carts_[n])
            c->lockVolume = volumeSlidersLocked_;
    return false;
}

void RackWindow::ShowLockVolumeSlidersCaption() const
{
    // Every rack shares the one item: its caption is that of the rack in front.
    app().menuBar().SetCaption(lockItemName, volumeSlidersLocked_ ? unlockCaption : lockCaption);
}

bool RackWindow::ManagementCopyCartColor()
{
    if (app().RefusesChanges())
        return false;
    copyingCartColor_ = true;
    EditingCursor::Set(Qt::OpenHandCursor);
    // Forgets that a colour was picked earlier, so that the mode starts by waiting for a source
    // cart; setCartCopyColors then ends the wait.
    gotCartCopyColor_ = false;
    return false;
}

void RackWindow::setCartCopyColors(const QColor& buttonColor, const QColor& textColor, bool boldText)
{
    cartCopyColor_ = buttonColor;
    cartCopyTextColor_ = textColor;
    cartCopyBoldText_ = boldText;
    gotCartCopyColor_ = true;
    // The closed hand shows that colours are now held, where the open hand showed that none were
    // yet.
    EditingCursor::Set(Qt::ClosedHandCursor);
}

bool RackWindow::ManagementRackSpreadsheet()
{
    RackEditingTools::OpenSpreadsheet(this);
    return true;
}

bool RackWindow::ManagementInsertBlankCart()
{
    if (app().RefusesChanges())
        return true;
    // Choosing the command a second time disarms it. Arming it also disarms deleting, so a click
    // never has both meanings.
    insertingBlankCart_ = !insertingBlankCart_;
    EditingCursor::Set(insertingBlankCart_ ? Qt::ClosedHandCursor : Qt::ArrowCursor);
    deletingBlankCart_ = false;
    return true;
}

bool RackWindow::ManagementDeleteCart()
{
    if (app().RefusesChanges())
        return true;
    deletingBlankCart_ = !deletingBlankCart_;
    EditingCursor::Set(deletingBlankCart_ ? Qt::ClosedHandCursor : Qt::ArrowCursor);
    insertingBlankCart_ = false;
    return true;
}

void RackWindow::InsertBlankCart(int n)
{
    // The mode ends before the index is checked, so it lasts for one click even when nothing can
    // be inserted.
    insertingBlankCart_ = false;
    EditingCursor::Set(Qt::ArrowCursor);
    if (n < 0 || n >= numCarts)
        return;
    // The search starts below the clicked cell and stops at the nearest cart with an empty title,
    // so carts beyond that one do not move.
    qint64 empty = n + 1;
    while (empty < numCarts && !(carts_[empty] && carts_[empty]->title.isEmpty()))
        ++empty;
    if (empty >= numCarts) {
        app().messages().Show(QStringLiteral(
            "A blank cart cannot be inserted, no empty carts are available further down on the rack to make "
            "room, please create one by clearing it using the Cart Options"));
        return;
    }
    // Walks the empty cart up to the clicked cell. With n = 3 and the empty cart at 6, the swaps
    // are 6-5, 5-4 and 4-3: the blank lands at 3 and the old carts 3 to 5 move to 4 to 6. Going
    // upwards keeps their order.
    for (qint64 k = empty; k > n; --k)
        exchange(*this, k, k - 1);
    redrawEveryCart(*this);
}

void RackWindow::deleteCart(int n)
{
    deletingBlankCart_ = false;
    EditingCursor::Set(Qt::ArrowCursor);
    if (n < 0 || n >= numCarts)
        return;
    // Carries the deleted cart to the end while each later one moves up a cell. With 75 carts and
    // n = 72, the swaps are 72-73 and 73-74, which leaves the deleted cart at 74. It must get
    // there before the clearing below, which always empties the last cell.
    for (qint64 k = n; k + 1 < numCarts; ++k)
        exchange(*this, k, k + 1);
    // ClearCart stops the deleted cart first if it plays.
    if (CartClass* last = carts_[numCarts - 1])
        last->ClearCart();
    redrawEveryCart(*this);
}
