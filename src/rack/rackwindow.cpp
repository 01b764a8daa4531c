/*
 * Builds a rack window around an empty cart array, fills its grid with carts and takes it through
 * opening, closing and destruction. The constructor makes the controls and gives the window its
 * designed size, and only then connects the signals and starts the three timers. The window number
 * has to be set before init, which reads the rack file, sizes and places the window and shows it.
 * The number of carts stays 0 until the grid is built, so earlier passes find nothing. A user
 * close saves and hides the window, while a quit gives up its slot and has it deleted.
 */
#include "rack/rackwindow.h"

#include "app/app.h"
#include "app/menubar.h"
#include "cart/cartclass.h"
#include "platform/ui/windowcoverage.h"
#include "platform/ui/windowstack.h"
#include "platform/volume/systemvolume.h"
#include "player/playbackclock.h"
#include "player/soundplayer.h"
#include "rack/eventcanvas.h"
#include "rackfile/rackloader.h"
#include "triggers/rackkeyboard.h"
#include "triggers/triggerservices.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>

namespace {

constexpr int designedCartCells = 101; // the cart array before the grid is built
constexpr int minimumSide = 64;
constexpr int maximumSide = 32000;
// Room for the largest grid, 5 x 317 by 15 x 75, beyond the grid's origin.
constexpr int gridContentWidth = RackWindow::gridLeft + 5 * 317;
constexpr int gridContentHeight = RackWindow::gridTop + 16 * 75;

// The timer comes back stopped; the constructor starts it once its timeout is connected. The owner
// deletes it.
QTimer* makeTimer(QObject* owner, const char* name, int periodMs)
{
    auto* timer = new QTimer(owner);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(periodMs);
    return timer;
}

// A checkable button has already flipped when `clicked` arrives, so a handler reads the new state
// from it. Without a focus policy, a click leaves the keyboard focus where it was.
QPushButton* makeToggle(QWidget* parent, const char* name, const QString& caption, const QRect& place)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setCheckable(true);
    button->setFocusPolicy(Qt::NoFocus);
    // The designed text sizes are pixels of the designed layout.
    QFont font = button->font();
    font.setPixelSize(12);
    button->setFont(font);
    button->setGeometry(place);
    return button;
}

QProgressBar* makeBar(QWidget* parent, const char* name, int maximum, const QRect& place)
{
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setRange(0, maximum);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setGeometry(place);
    return bar;
}

QScrollBar* makeScrollBar(QWidget* parent, const char* name, Qt::Orientation orientation, const QRect& place)
{
    auto* bar = new QScrollBar(orientation, parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setSingleStep(1);
    bar->setPageStep(20);
    bar->setTracking(true);
    bar->setGeometry(place);
    return bar;
}

} // namespace

RackWindow::RackWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("RackWindow"));
    setWindowTitle(QStringLiteral("Untitled"));
    // The menu bar has to be in place before the window is sized, as setHeight adds the bar's
    // height to the client height it is given.
    setMenuBar(app().menuBar().createMenuBar(this));
    setCentralWidget(new QWidget(this));
    setMinimumSize(minimumSide, minimumSide);
    setMaximumSize(maximumSide, maximumSide);
    // The cells start out null and numCarts is still 0, so passes over the carts do nothing until
    // CreateGrid has run.
    carts_ = QVector<CartClass*>(designedCartCells, nullptr);
    CreateControls();
    setWidth(designedWidth);
    setHeight(designedHeight);
    AddMenuHandlers();
    Event_Open();
    // Connected only now, so that the ranges and start values given to the controls while they are
    // made call no handler.
    ConnectControls();
    // Hot keys, arrows and Return reach the rack through its keyboard handler,
    // whichever of the window's controls has the focus.
    RackKeyboard::of(*this);
    VolumeSlider_Open();
    SupervisionTimer->start();
    ClockTimer->start();
    QueueTimer->start();
    // A plain 1000 ms period would tick at whatever fraction of a second the window was built;
    // this lines the ticks up with the clock's own seconds.
    ScheduleClockTick(app().playbackClock().currentDateTime());
}

RackWindow::~RackWindow()
{
    // Talk puts the output level back when its rack goes, from the base
    // class's destructor: the notice must not reach this half-destroyed window.
    disconnect(&TriggerServices::systemVolume(), nullptr, this, nullptr);
    // Only a slot that still holds this window is cleared. After a quit the slot is already empty,
    // and a window that was never numbered has number 0, which without the comparison would clear
    // another rack's slot.
    if (windowNum_ >= 0 && windowNum_ < app().racks().size() && app().racks()[windowNum_] == this)
        app().setRack(windowNum_, nullptr);
}

void RackWindow::CreateControls()
{
    QWidget* client = centralWidget();
    SupervisionTimer = makeTimer(this, "SupervisionTimer", 1000);
    MuteButton = makeToggle(client, "MuteButton", QStringLiteral("Mute"), QRect(231, 3, 60, 22));
    CanvasStatus = new EventCanvas(client);
    CanvasStatus->setObjectName(QStringLiteral("CanvasStatus"));
    CanvasStatus->setGeometry(490, 1, 500, 36);
    // Window (499, 23) lies at (9, 22) inside the strip.
    StatusProgressBar = makeBar(CanvasStatus, "StatusProgressBar", 1000, QRect(9, 22, 483, 10));
    StatusProgressBar->hide();
    VolumeSlider = new QSlider(Qt::Horizontal, client);
    VolumeSlider->setObjectName(QStringLiteral("VolumeSlider"));
    VolumeSlider->setRange(0, 100);
    VolumeSlider->setSingleStep(1);
    VolumeSlider->setPageStep(20);
    VolumeSlider->setTracking(true);
    VolumeSlider->setTickPosition(QSlider::NoTicks);
    VolumeSlider->setGeometry(20, 32, 180, 16);
    // With tracking on, mouse moves reach eventFilter even when no button is down.
    VolumeSlider->setMouseTracking(true);
    GridArea = new QWidget(client);
    GridArea->setObjectName(QStringLiteral("GridArea"));
    GridArea->setGeometry(20, 114, 566, 440);
    // The carts keep their places in client coordinates; scrolling moves
    // this holder inside the grid area, the carts with it.
    gridContent_ = new QWidget(GridArea);
    gridContent_->setObjectName(QStringLiteral("GridContent"));
    // Shifts the holder so that the grid's origin, (20, 56) in its coordinates, falls on the top
    // left corner of the grid area: 20 - 20 = 0 and 56 - 56 = 0.
    gridContent_->setGeometry(-gridLeft, -gridTop, gridContentWidth, gridContentHeight);
    ScrollBarVert = makeScrollBar(client, "ScrollBarVert", Qt::Vertical, QRect(609, 114, 16, 440));
    ScrollBarHorz = makeScrollBar(client, "ScrollBarHorz", Qt::Horizontal, QRect(41, 566, 500, 16));
    StaticClock = new ClockFace(QStringLiteral("-"), client);
    StaticClock->setObjectName(QStringLiteral("StaticClock"));
    QFont clockFont = StaticClock->font();
    clockFont.setPixelSize(24);
    StaticClock->setFont(clockFont);
    StaticClock->setGeometry(20, 3, 199, 24);
    ClockTimer = makeTimer(this, "ClockTimer", 1000);
    QueueTimer = makeTimer(this, "QueueTimer", queuePeriodMs);
    LeftChannelVolume = makeBar(client, "LeftChannelVolume", 255, QRect(303, 7, 175, 16));
    RightChannelVolume = makeBar(client, "RightChannelVolume", 255, QRect(303, 31, 175, 16));
    TalkButton = makeToggle(client, "TalkButton", QStringLiteral("Talk"), QRect(231, 27, 60, 22));
    CanvasStatus_Open();
}

// Clicks, not `toggled`: a Mute or Talk button set from code must not run
// its action.
void RackWindow::ConnectControls()
{
    connect(SupervisionTimer, &QTimer::timeout, this, &RackWindow::SupervisionTimer_Action);
    connect(ClockTimer, &QTimer::timeout, this, &RackWindow::ClockTimer_Action);
    connect(QueueTimer, &QTimer::timeout, this, &RackWindow::QueueTimer_Action);
    connect(MuteButton, &QPushButton::clicked, this, &RackWindow::MuteButton_Action);
    connect(TalkButton, &QPushButton::clicked, this, &RackWindow::TalkButton_Action);
    connect(VolumeSlider, &QSlider::valueChanged, this, &RackWindow::VolumeSlider_ValueChanged);
    connect(VolumeSlider, &QSlider::actionTriggered, this, &RackWindow::VolumeSlider_ActionTriggered);
    connect(VolumeSlider, &QSlider::sliderPressed, this, &RackWindow::VolumeSlider_MouseDown);
    connect(VolumeSlider, &QSlider::sliderReleased, this, &RackWindow::VolumeSlider_MouseUp);
    // The slider has no signals for the mouse leaving it or for losing the focus, so these are
    // picked up as events.
    VolumeSlider->installEventFilter(this);
    connect(ScrollBarVert, &QScrollBar::valueChanged, this, &RackWindow::ScrollBarVert_ValueChanged);
    connect(ScrollBarHorz, &QScrollBar::valueChanged, this, &RackWindow::ScrollBarHorz_ValueChanged);
    // The slider follows the output volume as soon as anyone changes it,
    // without an idle rack polling for it.
    connect(&TriggerServices::systemVolume(), &SystemVolume::changed, this, &RackWindow::SyncVolumeSlider);
}

// Only listens in: each event still goes on to the base class, whose answer is returned, so the
// slider goes on handling its own mouse and focus events.
bool RackWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != VolumeSlider)
        return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Leave:
        VolumeSlider_MouseExit();
        break;
    case QEvent::FocusOut:
        VolumeSlider_LostFocus();
        break;
    case QEvent::MouseMove:
        // While the button is down Qt holds the leave back; leaving the
        // slider ends the drag all the same.
        if (!VolumeSlider->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
            VolumeSlider_MouseExit();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Needs at least 75 cells in the array, as it writes them by index, and it does not delete carts
// already standing there. The carts are children of the scrolled holder, which deletes them with
// the window.
void RackWindow::CreateGrid()
{
    for (int row = 0; row < gridCarts / gridColumns; ++row)
        for (int column = 0; column < gridColumns; ++column) {
            // Carts are numbered row by row: row 2, column 3 is cart 2 * 5 + 3 = 13, and the last
            // one, row 14, column 4, is cart 74.
            const int i = row * gridColumns + column;
            auto* made = new CartClass(gridContent_);
            made->setObjectName(QStringLiteral("cart") + QString::number(i));
            made->SetUpNewSlot(this, i);
            carts_[i] = made;
        }
    // Set only after the last cell is filled, so that on a new window no pass bounded by numCarts
    // meets a half-built grid.
    numCarts = gridCarts;
    cartMode = 1;
    // Cuts the first array of 101 cells down to 76: carts 0 to 74 stay where they are, and one
    // null cell follows them.
    carts_.resize(numCarts + 1);
    carts_[numCarts] = nullptr;
}

void RackWindow::setWindowNum(int rackIndex)
{
    windowNum_ = rackIndex;
}

// The size hint can be had before the window is first laid out, when the bar's real height is not
// settled yet. The size functions all go through here, so what one adds another takes off.
int RackWindow::menuHeight() const
{
    return menuWidget() ? menuWidget()->sizeHint().height() : 0;
}

int RackWindow::Width() const
{
    return geometry().width();
}

int RackWindow::Height() const
{
    return geometry().height() - menuHeight();
}

int RackWindow::Left() const
{
    return geometry().x();
}

int RackWindow::Top() const
{
    return geometry().y();
}

void RackWindow::setWidth(int width)
{
    resize(width, geometry().height());
}

// Takes the client height and adds the menu bar: with a bar 22 high, 750 makes the window 772
// high, and Height() gives 772 - 22 = 750 again.
void RackWindow::setHeight(int height)
{
    resize(geometry().width(), height + menuHeight());
}

void RackWindow::setLeft(int left)
{
    // Uses setGeometry rather than move, because move places the window frame while geometry()
    // leaves the frame out; Left() would then differ from the value set here by the frame's width.
    setGeometry(left, geometry().y(), geometry().width(), geometry().height());
}

void RackWindow::setTop(int top)
{
    setGeometry(geometry().x(), top, geometry().width(), geometry().height());
}

void RackWindow::Show()
{
    app().windowStack().showAndRaise(this);
}

bool RackWindow::isMuted() const
{
    // The state is read off the button itself, so setting the button from code changes the answer
    // too.
    return MuteButton->isChecked();
}

void RackWindow::Event_Open()
{
    lastCartNum_ = -1;
    lastActiveCart = -1;
    // Neither an elapsed time nor the -1 that stands for the idle text, so it cannot be mistaken
    // for something the strip has already shown.
    oldElapsed = -2;
}

void RackWindow::init(const QString& rackFile)
{
    // The window joins the stack under its rack number, so setWindowNum has to be called before
    // init.
    app().windowStack().add(this, windowNum_);
    // ReadRack takes no path, so the file has to be stored before it is called.
    file = rackFile;
    queuedCart = -1;
    ReadRack();
    // The cart size is known only once the rack has been read. Size 0 keeps the window's current
    // size, and the saved geometry is applied afterwards in each case.
    if (cartSize == 1) {
        setWidth(1225);
        setHeight(900);
    } else if (cartSize == 2) {
        setWidth(1625);
        setHeight(1185);
    }
    HandleWindowSize();
    HandleCartSizeChange();
    TryToPositionWindow(savedWidth, savedHeight, savedXPos, savedYPos);
    // A size set from code raises no resize event before the window is shown.
    HandleWindowSize();
    // Has to come before Show, or the first paint would already draw the carts.
    HoldGridUntilLoaded();
    Show();
    // Showing posts a repaint of every control; taken now, they join the
    // window's first paint instead of painting all 75 carts a second time.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
}

bool RackWindow::Event_CancelClose(bool appQuitting)
{
    // A rack closed while loading goes on loading out of sight: its carts still
    // answer the remote, MIDI and hot keys. Only a quit ends the loader.
    if (rackLoader && appQuitting) {
        rackLoader->Suspend();
        rackLoader->Kill();
    }
    // Runs before the save and on both paths, so the carts are stopped even when a failed save
    // leaves the window on screen.
    StopCartsForClose();
    const bool saved = WriteRack(appQuitting);
    if (!appQuitting) {
        // An unsaved rack stays on screen, so that its changes are not lost
        // out of sight.
        if (!saved)
            return true;
        hide();
        app().setRackOpensAtStart(windowNum_, false);
        return true;
    }
    StopPollingLoop();
    AbandonArchive();
    // The window lives on until its deferred deletion, so the slot is emptied here; the destructor
    // then finds nothing of its own to clear.
    app().setRack(windowNum_, nullptr);
    return false;
}

// Stops the players directly instead of going through AbortAllCarts, whose stops may fade and so
// last beyond the close.
void RackWindow::StopCartsForClose()
{
    for (qint64 i = 0; i < numCarts; ++i) {
        CartClass* c = carts_[i];
        if (!c)
            continue;
        // Comes before the player test, so that fades end for a cart without a player as well.
        c->EndFades();
        if (!c->m)
            continue;
        c->m->Stop();
        c->playing = false;
        c->update();
    }
}

void RackWindow::closeEvent(QCloseEvent* event)
{
    // True means the close has been dealt with, by hiding the window or by keeping it open after a
    // failed save. Ignoring the event then keeps the window object and its carts alive.
    if (Event_CancelClose(app().quitting())) {
        event->ignore();
        return;
    }
    event->accept();
    // Deletion waits for the event loop, because this handler is still running inside the window.
    deleteLater();
}

void RackWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    app().windowCoverage().follow(*this, [this](bool covered) { Event_Covered(covered); });
    ResumeUnfinishedLoader();
}

// A rack closed while it was loading would otherwise stay without players
// for the carts not yet reached and without its polling loop.
void RackWindow::ResumeUnfinishedLoader()
{
    // Run is called only for a loader that has its rack, still has work left and is not already
    // active. A first show before loading starts, or one after it has finished, therefore changes
    // nothing.
    if (rackLoader && rackLoader->wind && !rackLoader->finished() && !rackLoader->isActive())
        rackLoader->Run();
}

void RackWindow::AddMenuHandlers()
{
    // Wraps a member function as a menu handler, dropping the integer argument that the menu
    // passes, since none of these commands uses it. The names have to match the menu items' names
    // exactly.
    const auto bind = [this](const char* name, bool (RackWindow::*handler)()) {
        BindMenuHandler(QString::fromLatin1(name), [this, handler](int) { return (this->*handler)(); });
    };
    bind("EditResetDisabledCarts", &RackWindow::EditResetDisabledCarts);
    bind("EditChangeCartSize", &RackWindow::EditChangeCartSize);
    bind("EditShowProgress", &RackWindow::EditShowProgress);
    bind("EditShowNothing", &RackWindow::EditShowNothing);
    bind("EditShowVolumeSliders", &RackWindow::EditShowVolumeSliders);
    bind("EditMaxVolumes", &RackWindow::EditMaxVolumes);
    bind("EditPausePlayingCarts", &RackWindow::EditPausePlayingCarts);
    bind("EditMute", &RackWindow::EditMute);
    bind("EditFadeCurrentCart", &RackWindow::EditFadeCurrentCart);
    bind("EditClearAllCartsFromRack", &RackWindow::EditClearAllCartsFromRack);
    bind("RacksRename", &RackWindow::RacksRename);
    bind("EditAlphabetizeRack", &RackWindow::EditAlphabetizeRack);
    bind("ManagementSetCartColorsToDefault", &RackWindow::ManagementSetCartColorsToDefault);
    bind("ManagementLockVolumeSliders", &RackWindow::ManagementLockVolumeSliders);
    bind("ManagementCopyCartColor", &RackWindow::ManagementCopyCartColor);
    bind("ManagementRackSpreadsheet", &RackWindow::ManagementRackSpreadsheet);
    bind("FileSaveRack", &RackWindow::FileSaveRack);
    bind("ManagementArchive", &RackWindow::ManagementArchive);
    bind("ManagementLoadfromArchive", &RackWindow::ManagementLoadfromArchive);
    // The one command here whose handler has a different name from its menu item.
    bind("ManagementImportOldRack", &RackWindow::OldFileImportRack);
    bind("ActionClearPlayTimes", &RackWindow::ActionClearPlayTimes);
    bind("ActionResetPlayedCarts", &RackWindow::ActionResetPlayedCarts);
    bind("ManagementInsertBlankCart", &RackWindow::ManagementInsertBlankCart);
    bind("ManagementDeleteCart", &RackWindow::ManagementDeleteCart);
    bind("ActionTalk", &RackWindow::ActionTalk);
    bind("ActionResetHighlightedCarts", &RackWindow::ActionResetHighlightedCarts);
}

void RackWindow::Event_EnableMenuItems()
{
    for (const char* name : {"RacksRename", "EditAlphabetizeRack", "ManagementLockVolumeSliders", "ManagementCopyCartColor"})
        app().menuBar().Enable(QString::fromLatin1(name));
    // The item's caption is shared between racks, so it is set again to show which way this rack's
    // next lock command goes.
    ShowLockVolumeSlidersCaption();
}
