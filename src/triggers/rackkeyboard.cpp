/*
 * Decides what a key does in one rack. Event_KeyDown picks the key text and DoKeyDown handles the
 * rack-switching keys and Escape; the rest goes to DispatchToCarts, which tries Space and the
 * arrows before the hot keys. Two cart numbers kept by the rack steer the arrows and Return:
 * queuedCart is the keyboard selection, and lastCartNum is where playing moves on from. Cart
 * numbers pass through cartAt, which gives null for one the rack does not have.
 */
#include "triggers/rackkeyboard.h"

#include "app/app.h"
#include "cart/cartclass.h"
#include "platform/ui/keyboardstate.h"
#include "rack/editingcursor.h"
#include "rack/rackwindow.h"
#include "triggers/functionkeys.h"
#include "triggers/hotkeyaction.h"
#include "triggers/rackkeypress.h"
#include "triggers/rackkeyrouter.h"

#include <QList>
#include <QRandomGenerator>
#include <algorithm>

namespace {
constexpr qint64 lastGridCart = RackWindow::gridCarts - 1;
constexpr qint64 fullVolume = 255;
constexpr qint64 volumeStep = 10;

qint64 drawUniformly(qint64 count)
{
    return QRandomGenerator::global()->bounded(count);
}

qint64 moveOf(int code)
{
    switch (code) {
    case RackKeyboard::leftArrow:
        return -1;
    case RackKeyboard::rightArrow:
        return 1;
    case RackKeyboard::upArrow:
        return -RackWindow::gridColumns;
    case RackKeyboard::downArrow:
        return RackWindow::gridColumns;
    default:
        return 0;
    }
}

bool isArrow(int code)
{
    // Relies on moveOf giving 0 for every code that is not an arrow.
    return moveOf(code) != 0;
}
} // namespace

RackKeyboard::RackKeyboard(RackWindow& rack) : QObject(&rack), rack_(rack), randomIndex_(drawUniformly)
{
    setObjectName(QStringLiteral("RackKeyboard"));
    RackKeyRouter::install();
}

RackKeyboard& RackKeyboard::of(RackWindow& rack)
{
    if (auto* keyboard = rack.findChild<RackKeyboard*>(QString(), Qt::FindDirectChildrenOnly))
        return *keyboard;
    // The constructor makes the rack the parent, so the next call finds this object and the rack
    // deletes it.
    return *new RackKeyboard(rack);
}

int RackKeyboard::codeOf(const QString& key)
{
    return key.isEmpty() ? -1 : key.at(0).unicode();
}

bool RackKeyboard::Event_KeyDown(const RackKeyPress& press)
{
    const QString functionKey = FunctionKeys::shared().heldName();
    const QString key = functionKey.isEmpty() ? press.key : functionKey;
    // A modifier on its own gives no character; as an empty key text it
    // would start every cart that has no hot key.
    if (key.isEmpty())
        return true;
    // Set only while this key is dispatched, so that controlHeld uses the event's own state. Calls
    // from elsewhere find it empty and ask the keyboard instead.
    eventControl_ = press.control;
    DoKeyDown(key);
    eventControl_.reset();
    return true;
}

bool RackKeyboard::DoKeyDown(const QString& key)
{
    switch (codeOf(key)) {
    case pageUp:
        app().SelectPreviousRack();
        break;
    case pageDown:
        app().SelectNextRack();
        break;
    case escape:
        EndColourCopyAndStopAll();
        break;
    default:
        DispatchToCarts(key);
        break;
    }
    return true;
}

void RackKeyboard::EndColourCopyAndStopAll()
{
    if (rack_.copyingCartColor()) {
        rack_.setCopyingCartColor(false);
        EditingCursor::Set(Qt::ArrowCursor);
    }
    app().StopAllRacksPlayback();
}

void RackKeyboard::DispatchToCarts(const QString& key)
{
    const int code = codeOf(key);
    // The order of these tests matters: with both Space preferences on, Space aborts and never
    // skips. An arrow returns before the hot keys are scanned, so it cannot trigger a cart.
    if (code == space && app().preferences().prefsSpaceAbortsPlayback) {
        rack_.ForceAbortAllCarts();
        return;
    }
    if (isArrow(code)) {
        HandleArrowKey(key);
        return;
    }
    if (code == space && app().preferences().prefsSpaceSkipsToNextCart) {
        HandleArrowKey(QString(QChar(rightArrow)));
        return;
    }
    // Return does not end the dispatch: a cart whose hot key is Return is triggered as well.
    if (code == returnKey)
        HandleEnterKey();
    DoHotKey(key);
}

void RackKeyboard::DoHotKey(const QString& key)
{
    if (app().preferences().prefsRandomlyPlayHotkeyFiles) {
        DoRandomHotkey(key);
        return;
    }
    // Carts may share a hot key. The scan goes on past a cart that was started, stopped or queued,
    // and ends at the first one that paused, restarted or had its pending replay cancelled.
    for (qint64 n = 0; n < rack_.numCarts; ++n)
        if (HotKeyHits(n, key)
            && HotKeyAction::Apply(rack_, int(n), HotKeyAction::Queue::Consulted) == HotKeyAction::Outcome::EndsScan)
            return;
}

void RackKeyboard::DoRandomHotkey(const QString& key)
{
    QList<int> matches;
    for (qint64 n = 0; n < rack_.numCarts; ++n)
        if (HotKeyHits(n, key))
            matches.append(int(n));
    if (matches.isEmpty())
        return;
    // The draw function can be replaced through setRandomIndex, so its result is forced into the
    // list: with 3 matches, a draw of 5 becomes index 2.
    const qint64 k = std::clamp<qint64>(randomIndex_(matches.size()), 0, matches.size() - 1);
    HotKeyAction::Apply(rack_, matches[k], HotKeyAction::Queue::Consulted);
}

bool RackKeyboard::HotKeyHits(qint64 n, const QString& key) const
{
    const CartClass* c = cartAt(n);
    return c && c->hotkey == key;
}

void RackKeyboard::HandleArrowKey(const QString& key)
{
    const int code = codeOf(key);
    if (!isArrow(code))
        return;
    if (controlHeld())
        SetCurrentCartVolume(code);
    else if (app().preferences().prefsArrowsDontPlay)
        MoveSelection(code);
    else
        PlayCartMovedTo(code);
}

bool RackKeyboard::controlHeld() const
{
    return eventControl_ ? *eventControl_ : app().keyboard().isControlDown();
}

void RackKeyboard::SetCurrentCartVolume(int code)
{
    CartClass* c = cartAt(rack_.lastCartNum());
    if (!c)
        return;
    switch (code) {
    case downArrow:
        c->SetVolume(0);
        break;
    case upArrow:
        c->SetVolume(fullVolume);
        break;
    case leftArrow:
        c->SetVolume(c->volume - volumeStep);
        break;
    default:
        c->SetVolume(c->volume + volumeStep);
        break;
    }
}

void RackKeyboard::MoveSelection(int code)
{
    // The old mark is cleared before queuedCart changes, because that number is what tells which
    // cart carries it.
    if (CartClass* old = cartAt(rack_.queuedCart)) {
        old->queued = false;
        old->repaint();
    }
    rack_.queuedCart = Moved(rack_.queuedCart, code);
    if (CartClass* selected = cartAt(rack_.queuedCart)) {
        selected->queued = true;
        selected->repaint();
    }
}

void RackKeyboard::PlayCartMovedTo(int code)
{
    const qint64 n = Moved(rack_.lastCartNum(), code);
    rack_.AbortAllCarts();
    if (CartClass* c = cartAt(n))
        c->Play();
    // The number is recorded even when the rack has no cart there, so the next arrow moves on from
    // the empty place.
    rack_.setLastCartNum(int(n));
}

qint64 RackKeyboard::Moved(qint64 n, int code)
{
    const qint64 move = moveOf(code);
    // Leaving the grid at either end leads to cart 0: left from cart 0 gives -1, then 0, and right
    // from lastGridCart also gives 0.
    n += move;
    if (move < 0)
        ValidateCartNumReverseDir(n);
    else
        ValidateCartNum(n);
    return n;
}

void RackKeyboard::ValidateCartNum(qint64& n)
{
    if (n < 0)
        n = 0;
    if (n > lastGridCart)
        n = 0;
}

void RackKeyboard::ValidateCartNumReverseDir(qint64& n)
{
    ValidateCartNum(n);
}

void RackKeyboard::HandleEnterKey()
{
    CartClass* c = cartAt(rack_.queuedCart);
    if (!c)
        return;
    if (c->playing)
        c->StopPlaying();
    else
        c->Play();
    // Done after stopping as well as starting, so a later arrow that plays counts from this cart.
    rack_.setLastCartNum(int(rack_.queuedCart));
}

CartClass* RackKeyboard::cartAt(qint64 n) const
{
    // Both numCarts and the length of the list are checked, so a list shorter than numCarts is
    // never read past its end.
    if (n < 0 || n >= rack_.numCarts || n >= rack_.carts().size())
        return nullptr;
    return rack_.cart(n);
}
