/*
 * Turns Qt mouse events on a cart into playing, seeking, volume changes, drags and rack edits. A
 * press runs through tests in a fixed order (rack mode, paused cart, drag corner, bands, modifier
 * keys, plain click) and the first that takes it ends the run. The press's result is kept in
 * pressTracked_, and moves and the release are passed on only while it is set.
 */
#include "cart/cartclass.h"

#include "app/app.h"
#include "cart/cartdragstarter.h"
#include "cart/starttimewindow.h"
#include "player/soundplayer.h"
#include "rack/rackservices.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

// Where presses act on the face, by size code.
struct PressGeometry {
    int progressRight; // the band runs from x 9 to here
    int progressTop, progressBottom;
    // Pixels from x 10 that stand for the whole duration: at size 0, x 43 is 33 / 165, so 12 s
    // into a 60 s sound.
    double barTravel;
    int volumeTop; // the volume band lies strictly between this row
    int volumeBottomMargin; // and the cart's height less this
    double sliderTravel;
};
constexpr PressGeometry pressGeometry[] = {
    {176, 28, 44, 165.0, 25, 6, 155.0},
    {226, 36, 52, 215.0, 31, 10, 205.0},
    {306, 40, 56, 295.0, 36, 23, 285.0},
};

const PressGeometry* pressGeometryFor(qint64 cartSize)
{
    // A size code without a row yields null, which callers must test for.
    return cartSize >= 0 && cartSize < qint64(std::size(pressGeometry)) ? &pressGeometry[cartSize] : nullptr;
}

constexpr int progressLeft = 9;
constexpr int dragCorner = 10;
constexpr qint64 fullVolume = 255;
constexpr int eighthsPerNotch = 120;

void openNothing(CartClass*) {}

// Shared by every cart and never null, so callers need no test.
CartClass::CartAction optionsDialog = &openNothing;

} // namespace

void CartClass::installOptionsDialog(CartAction open)
{
    optionsDialog = open ? open : &openNothing;
}

CartPressKeys CartPressKeys::of(Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    CartPressKeys keys;
    keys.shift = modifiers.testFlag(Qt::ShiftModifier);
    keys.option = modifiers.testFlag(Qt::AltModifier);
    // Qt on macOS reports Command as ControlModifier and Control as MetaModifier, hence the
    // crossed names; elsewhere Ctrl counts as command.
    keys.control = modifiers.testFlag(Qt::MetaModifier);
    keys.command = modifiers.testFlag(Qt::ControlModifier);
    keys.contextual = button == Qt::RightButton || (button == Qt::LeftButton && keys.control);
    return keys;
}

bool CartClass::Event_MouseDown(int x, int y, const CartPressKeys& keys)
{
    highlight = false;
    if (app().cartClicksDisabled())
        return true;
    if (RackModePress())
        return true;
    if (!hasPlayer())
        ReloadSoundFileIfNecessary();
    // A paused cart resumes wherever it is pressed, so this comes before the bands and the
    // modifier keys.
    if (playing && paused) {
        PausePlaying();
        return true;
    }
    if (x > width() - dragCorner && y > height() - dragCorner) {
        // Only arms the drag, which starts once the mouse has moved far enough; a press and
        // release here plays nothing.
        dragArmed_ = true;
        pressPoint_ = QPoint(x, y);
        return true;
    }
    if (BandPress(x, y))
        return true;
    return ModifierPress(keys);
}

bool CartClass::RackModePress()
{
    if (!wind)
        return false;
    const bool inMode = wind->insertingBlankCart() || wind->deletingBlankCart() || wind->copyingCartColor();
    if (!inMode)
        return false;
    // The editing modes move, clear or recolour carts: while changes are
    // locked a press in them changes nothing.
    if (app().RefusesChanges())
        return true;
    if (wind->insertingBlankCart()) {
        wind->InsertBlankCart(int(cartNum));
    } else if (wind->deletingBlankCart()) {
        wind->deleteCart(int(cartNum));
    } else if (!wind->gotCartCopyColor()) {
        // Until the window holds copied colours, a press hands it this cart's; after that a press
        // takes them over.
        wind->setCartCopyColors(buttonColor, textColor, boldText);
    } else {
        buttonColor = wind->cartCopyColor();
        textColor = wind->cartCopyTextColor();
        boldText = wind->cartCopyBoldText();
        update();
    }
    return true;
}

bool CartClass::BandPress(int x, int y)
{
    const PressGeometry* geometry = pressGeometryFor(cartSize);
    const bool inProgressBand = geometry && x >= progressLeft && x <= geometry->progressRight
                                && y >= geometry->progressTop && y <= geometry->progressBottom;
    if (hasPlayer() && cartMode == 2 && !isPlayList && inProgressBand) {
        // A locked cart still takes the press, which would otherwise go on and act as a click.
        if (!lockVolume) {
            // The band's first column lies left of the bar's start: it starts at the beginning.
            const double seconds = std::max(m->Duration() * double(x - 10) / geometry->barTravel, 0.0);
            PlayFrom(seconds, false);
        }
        return true;
    }
    const int volumeTop = geometry ? geometry->volumeTop : 20;
    const int volumeBottom = height() - (geometry ? geometry->volumeBottomMargin : 5);
    if (cartMode != 1 || y <= volumeTop || y >= volumeBottom || isPlayList)
        return false;
    // The volume changes only once the mouse moves. The band takes the press even when locked, so
    // it never starts the cart.
    if (!lockVolume)
        volumeSliding = true;
    return true;
}

bool CartClass::ModifierPress(const CartPressKeys& keys)
{
    // Must precede the Shift-Option test, which these three keys satisfy too. When AskQueue()
    // returns true the start is left to the rack and nothing plays here.
    if (keys.shift && keys.option && keys.control && !playing) {
        if (AskQueue())
            return false;
        PlayFadeInFromLastFadeOut();
        return true;
    }
    const bool fadeInAsked = fadeInCart || app().preferences().prefsFadeInCart || (keys.shift && keys.option);
    if (fadeInAsked && !playing && !keys.contextual) {
        if (AskQueue())
            return false;
        PlayFadeIn();
        return true;
    }
    // A left press with Control is contextual as well, so this must come before the options test
    // below.
    if (keys.control && keys.shift && !playing) {
        if (hasPlayer())
            StartTimeWindow::Instance()->init(this);
        return true;
    }
    if (keys.command || keys.contextual)
        return playing || OpenOptionsUnlessLocked();
    if (keys.shift) {
        if (hasPlayer()) {
            m->GoToBeginning();
            Play();
        }
        return true;
    }
    // A cart whose sound has ended is no longer playing, whatever the
    // supervision's next tick would say: the press plays it.
    if (playing && wind)
        wind->EndFinishedCart(*this);
    return playing ? PressOnPlayingCart() : PressOnIdleCart();
}

bool CartClass::OpenOptionsUnlessLocked()
{
    if (app().preferences().prefsDisallowChanges)
        app().DisplayNoChangesMessage();
    else
        optionsDialog(this);
    return true;
}

bool CartClass::PressOnPlayingCart()
{
    if (app().preferences().prefsClickPausesPlayback || clickPausesPlayback) {
        PausePlaying();
        return true;
    }
    if (app().preferences().prefsClickRepeats || clickRestartsPlayback) {
        // A restart from the in point, such as 3 + 0.25 = 3.25 s; unlike Play() it adds nothing to
        // numTimesPlayed.
        PlayFrom(double(startOffset) + startOffsetFraction, false);
        return true;
    }
    // A fade the stop starts takes over from the level the play has reached.
    StopPlaying();
    return false;
}

bool CartClass::PressOnIdleCart()
{
    // The cart is waiting for its next repeat: this press calls the repeat off, and another is
    // needed to play.
    if (nextRepeatPlayTime > 0) {
        nextRepeatPlayTime = 0;
        SetDrawingInformation();
        repaint();
        return true;
    }
    // An empty cart is sorted out first, so it never reaches the queue.
    if ((hasPlayer() || isPlayList) && !AskQueue())
        Play();
    return false;
}

bool CartClass::AskQueue()
{
    return wind && wind->CheckToQueueCartPlayback(int(cartNum));
}

void CartClass::Event_MouseDrag(int x, int y)
{
    if (app().cartClicksDisabled())
        return;
    if (dragArmed_) {
        if ((QPoint(x, y) - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
            // Cleared before the drag starts, because Qt's drag runs a nested event loop and
            // returns only after the drop.
            dragArmed_ = false;
            StartCartDrag();
        }
        return;
    }
    const PressGeometry* geometry = pressGeometryFor(cartSize);
    if (volumeSliding && y > 20 && cartMode == 1 && geometry) {
        // At size 0, x 92 gives 255 * 77 / 155 = 126.7, cut to 126; beyond either end of the
        // travel the volume stays at 0 or 255.
        const double exact = 255.0 * double(x - 15) / geometry->sliderTravel;
        const qint64 v = std::clamp<qint64>(qint64(std::clamp(exact, -1.0, 256.0)), 0, fullVolume);
        if (cartSize == 0) {
            if (v == oldVol)
                return;
            oldVol = v;
        }
        volume = v;
        // During a fade this can lower the playing level but not raise it.
        FollowVolume();
    }
    update();
}

void CartClass::StartCartDrag()
{
    const CartDragRef self{wind ? wind->windowNum() : int(rackNum), int(cartNum)};
    app().cartDragStarter().start(this, CartDragData::makeMimeData(self));
}

void CartClass::Event_MouseUp(int, int)
{
    if (app().cartClicksDisabled())
        return;
    volumeSliding = false;
    dragArmed_ = false;
}

bool CartClass::Event_MouseWheel(int, int, int, int deltaY)
{
    if (app().cartClicksDisabled())
        return true;
    if (deltaY == 0 || lockVolume)
        return false;
    // Scrolling down lowers the volume; SetVolume() keeps it within 0 to 255, so 2 less 3 gives 0.
    SetVolume(volume - deltaY);
    return true;
}

void CartClass::mousePressEvent(QMouseEvent* event)
{
    // Always taken: an ignored press would go on to the rack window.
    event->accept();
    // Cleared before the button test, so a middle press also ends the tracking of an earlier one.
    pressTracked_ = false;
    dragArmed_ = false;
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
        return;
    const QPoint at = event->position().toPoint();
    pressTracked_ = Event_MouseDown(at.x(), at.y(), CartPressKeys::of(event->button(), event->modifiers()));
}

void CartClass::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (pressTracked_) {
        const QPoint at = event->position().toPoint();
        Event_MouseDrag(at.x(), at.y());
    }
}

void CartClass::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (!pressTracked_)
        return;
    pressTracked_ = false;
    const QPoint at = event->position().toPoint();
    Event_MouseUp(at.x(), at.y());
}

void CartClass::wheelEvent(QWheelEvent* event)
{
    // One notch turns the volume by as many steps as the desktop scrolls
    // lines; finer wheels add up until a step is reached. Down is positive.
    wheelRemainder_ -= event->angleDelta().y() * QApplication::wheelScrollLines();
    // With 3 lines per notch, a delta of -30 leaves 90 and no step; a second makes 180, one step
    // with 60 left over.
    const int steps = wheelRemainder_ / eighthsPerNotch;
    wheelRemainder_ -= steps * eighthsPerNotch;
    const QPoint at = event->position().toPoint();
    const bool taken = Event_MouseWheel(at.x(), at.y(), event->angleDelta().x() / eighthsPerNotch, steps);
    // Part of a notch is the cart's as well, unless its volume is locked.
    event->setAccepted(taken || (event->angleDelta().y() != 0 && !lockVolume));
}
