/*
 * Fills the rack's grid row by row with freshly made carts, deleting whatever cart held each cell
 * before, so it can run on a new or an already filled rack.
 */
#include "rack/rackwindow.h"

#include "cart/cartclass.h"

void RackWindow::MakeBlankRack()
{
    // One slot more than the grid has cells; the extra one is set to null at the end.
    carts_.resize(gridCarts + 1);
    for (int row = 0; row < gridCarts / gridColumns; ++row) {
        for (int column = 0; column < gridColumns; ++column) {
            const int n = row * gridColumns + column;
            auto* made = new CartClass(gridContent_);
            made->setObjectName(QStringLiteral("cart") + QString::number(n));
            made->wind = this;
            made->xPos = column;
            made->yPos = row;
            made->SetCartSize(0);
            made->setEnabled(true);
            made->setVisible(true);
            made->cartNum = n;
            made->rackNum = windowNum();
            made->fadeRate = 1;
            made->fading = false;
            made->buttonColor = CartClass::defaultButtonColor;
            made->volume = 255;
            // The cart it replaces would otherwise stay on the grid under the new one.
            delete carts_[n];
            carts_[n] = made;
        }
        // The count grows only once a row is complete, so loops bounded by it stay within filled
        // cells.
        numCarts = (row + 1) * gridColumns;
    }
    carts_[gridCarts] = nullptr;
}
