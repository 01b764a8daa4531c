/*
 * Stands in for the rack behind a cart, so a cart can be tested without a rack window. Requests
 * are only counted or listed in call order, and the queries return plain fields that the test sets
 * beforehand. Two pairs of calls are linked: the last cart number and the copied colours read back
 * what was stored.
 */
#pragma once

#include "rack/rackservices.h"

#include <QList>
#include <QPair>

// A rack that records what its carts ask of it and answers as the test says.
class FakeRackServices : public RackServices {
public:
    int windowNum() const override { return rackIndex; }
    void Show() override { ++shown; }
    bool isMuted() const override { return muted; }
    int lastCartNum() const override { return lastCart; }
    void setLastCartNum(int cart) override { lastCart = cart; }
    void AbortAllCarts() override { ++abortAllCalls; }
    bool CheckToQueueCartPlayback(int n) override
    {
        // Noted before the answer, so refused requests are listed too; with queueTakes at its
        // default every request is refused.
        queueAsked << n;
        return queueTakes;
    }
    void UnqueueCart(int n) override { unqueued << n; }
    void CartCellsExchanged(int a, int b) override { exchangedCells << QPair<int, int>(a, b); }
    bool insertingBlankCart() const override { return inserting; }
    bool deletingBlankCart() const override { return deleting; }
    // Only the number is noted: inserting stays as the test set it, and no cart moves.
    void InsertBlankCart(int n) override { inserted << n; }
    void deleteCart(int n) override { deleted << n; }
    bool copyingCartColor() const override { return copyingColor; }
    bool gotCartCopyColor() const override { return gotColor; }
    void setCartCopyColors(const QColor& button, const QColor& text, bool bold) override
    {
        copyButton = button;
        copyText = text;
        copyBold = bold;
        // Storing colours also makes gotCartCopyColor true, and it stays so until the test clears
        // gotColor; copyingColor is not changed.
        gotColor = true;
    }
    QColor cartCopyColor() const override { return copyButton; }
    QColor cartCopyTextColor() const override { return copyText; }
    bool cartCopyBoldText() const override { return copyBold; }

    int rackIndex = 0;
    int shown = 0;
    bool muted = false;
    int lastCart = -1;
    int abortAllCalls = 0;
    bool queueTakes = false;
    QList<int> queueAsked;
    QList<int> unqueued;
    QList<QPair<int, int>> exchangedCells;
    bool inserting = false;
    bool deleting = false;
    QList<int> inserted;
    QList<int> deleted;
    bool copyingColor = false;
    bool gotColor = false;
    QColor copyButton, copyText;
    bool copyBold = false;
};
