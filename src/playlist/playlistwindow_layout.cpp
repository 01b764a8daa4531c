/*
 * Builds the window's controls at fixed positions, connects them to their handlers, and translates
 * between window geometry and the size and place kept in playlist files. CreateControls() must run
 * before ConnectControls(), which uses the widgets it makes; initial values set in between
 * therefore reach no handler through signals. Tooltips, mouse presses on the progress bar and
 * slider, keys in the cross fade field and resizing of the content area all pass through
 * eventFilter(). Only the entry list changes height with the window.
 */
#include "playlist/playlistwindow.h"

#include "app/app.h"
#include "app/menubar.h"
#include "app/velmoraresources.h"
#include "platform/ui/windowstack.h"
#include "playlist/playlistentrylist.h"

#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QProgressBar>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

namespace {

// Just below the progress bar, which starts at 113 and is 20 high, so ends at 133.
constexpr int listTop = 136;
constexpr int tooltipDrop = 20;
// Qt shows a tip this far below and right of the point it is given.
constexpr QPoint tooltipOwnOffset(2, 16);
// The caption fitting in makeCaptionBevel() goes no lower than this.
constexpr int smallestCaptionPoints = 6;

QToolButton* makeBevel(QWidget* parent, const char* name, const QRect& place, bool toggles)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(place);
    button->setCheckable(toggles);
    // A click on a button leaves the keyboard focus where it was, so the list goes on receiving
    // its keys.
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return button;
}

QToolButton* makePictureBevel(QWidget* parent, const char* name, const QRect& place, bool toggles, const QImage& picture)
{
    QToolButton* button = makeBevel(parent, name, place, toggles);
    // Without a picture the button keeps its place and size but stays blank. A 28 by 20 button
    // gets a 20 by 16 icon, which leaves room for the border.
    if (!picture.isNull()) {
        button->setIcon(QIcon(QPixmap::fromImage(picture)));
        button->setIconSize(QSize(place.width() - 8, place.height() - 4));
    }
    return button;
}

QToolButton* makeCaptionBevel(QWidget* parent, const char* name, const QRect& place, bool toggles,
                              const QString& caption, int points)
{
    QToolButton* button = makeBevel(parent, name, place, toggles);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setText(caption);
    // The caption's designed size, made smaller where the button could not
    // show the whole caption in it.
    QFont font = button->font();
    // Tries 10, 9, 8 and so on for a caption designed at 10 points, and stops at the first size
    // whose hint fits the width. If not even the smallest fits, that size stays.
    for (int size = points; size >= smallestCaptionPoints; --size) {
        font.setPointSize(size);
        button->setFont(font);
        if (button->sizeHint().width() <= place.width())
            break;
    }
    return button;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QRect& place, const QString& text)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // Titles and device names come from files and drops: never rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setGeometry(place);
    return label;
}

QLineEdit* makeField(QWidget* parent, const char* name, const QRect& place, const QString& text)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setGeometry(place);
    field->setText(text);
    return field;
}

// Only prepares the timer; it does not run until something starts it.
QTimer* makeTimer(QObject* parent, const char* name, int periodMs)
{
    auto* timer = new QTimer(parent);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(periodMs);
    return timer;
}

} // namespace

void PlayListWindow::CreateControls()
{
    // Comes first because menuHeight() measures this menu bar, and the height limits below depend
    // on it.
    setMenuBar(app().menuBar().createMenuBar(this));
    auto* content = new QWidget(this);
    setCentralWidget(content);
    // The width is fixed and only the height can vary. The designed heights describe the content
    // area, so the menu bar's height is added to each.
    setFixedWidth(designedWidth);
    setMinimumHeight(minimumHeight + menuHeight());
    setMaximumHeight(maximumHeight + menuHeight());
    resize(designedWidth, designedHeight + menuHeight());

    EntryList = new PlaylistEntryList(this);
    // Moved from the window to the content widget, so that its coordinates start below the menu
    // bar like those of the other controls.
    EntryList->setParent(content);
    EntryList->setObjectName(QStringLiteral("EntryList"));
    PlayButton = makePictureBevel(content, "PlayButton", {6, 4, 28, 20}, false, VelmoraResources::_x_playbutton());
    StopButton = makePictureBevel(content, "StopButton", {38, 4, 28, 20}, false, VelmoraResources::_x_stopbutton());
    PauseButton = makePictureBevel(content, "PauseButton", {70, 4, 28, 20}, true, VelmoraResources::_x_pausebutton());
    SkipButton = makePictureBevel(content, "SkipButton", {102, 4, 28, 20}, false, VelmoraResources::_x_skipnextbutton());
    LoopButton = makePictureBevel(content, "LoopButton", {166, 4, 28, 20}, true, VelmoraResources::_x_loopbutton());
    // Placed at x 134, between Skip and Loop; the rectangle decides the position, not the order of
    // creation.
    RewindButton = makePictureBevel(content, "RewindButton", {134, 4, 28, 20}, false,
                                    VelmoraResources::_x_skippreviousbutton());
    OnceButton = makeCaptionBevel(content, "OnceButton", {198, 4, 28, 20}, true, QStringLiteral("1"), 12);
    StaticStatus = makeLabel(content, "StaticStatus", {17, 93, 190, 20}, QStringLiteral("-"));
    StatusTimer = makeTimer(this, "StatusTimer", 1000);
    StatusElapsedLabel = makeLabel(content, "StatusElapsedLabel", {215, 93, 91, 20}, QStringLiteral("Untitled"));
    StatusRemainingLabel = makeLabel(content, "StatusRemainingLabel", {311, 93, 82, 20}, QStringLiteral("Untitled"));
    AddPauseButton = makeCaptionBevel(content, "AddPauseButton", {6, 31, 60, 20}, false, QStringLiteral("Add Pause"), 10);
    StatusProgressBar = new QProgressBar(content);
    StatusProgressBar->setObjectName(QStringLiteral("StatusProgressBar"));
    StatusProgressBar->setGeometry(10, 113, 370, 20);
    StatusProgressBar->setRange(0, 100);
    StatusProgressBar->setValue(0);
    StatusProgressBar->setTextVisible(false);
    CrossFadeLabel = makeLabel(content, "CrossFadeLabel", {380, 4, 76, 20}, QStringLiteral("Cross fade:"));
    EditCrossFade = makeField(content, "EditCrossFade", {456, 4, 51, 22}, QStringLiteral("0"));
    CrossFadeUnitLabel = makeLabel(content, "CrossFadeUnitLabel", {514, 4, 34, 20}, QStringLiteral("secs"));
    VolumeSlider = new QSlider(Qt::Horizontal, content);
    VolumeSlider->setObjectName(QStringLiteral("VolumeSlider"));
    VolumeSlider->setGeometry(392, 113, 189, 16);
    // The range goes before the value: a new slider ends at 99 and would cut a higher value down
    // to that.
    VolumeSlider->setRange(0, fullLevel);
    VolumeSlider->setValue(fullLevel);
    VolumeSlider->setSingleStep(1);
    VolumeSlider->setPageStep(20);
    // Reports each value while the handle is being dragged, not just the one where it is released.
    VolumeSlider->setTracking(true);
    TallyTimer = makeTimer(this, "TallyTimer", 100);
    AddFileButton = makeCaptionBevel(content, "AddFileButton", {134, 31, 60, 20}, false, QStringLiteral("Add File"), 10);
    LoopPlaylistButton = makeCaptionBevel(content, "LoopPlaylistButton", {230, 4, 40, 20}, true, QStringLiteral("Loop"), 10);
    AddDelayButton = makeCaptionBevel(content, "AddDelayButton", {70, 31, 60, 20}, false, QStringLiteral("Add Delay"), 10);
    PlayTimer = makeTimer(this, "PlayTimer", 1000);
    // Fires once for each start, unlike the two repeating timers, and ConnectControls() does not
    // start it.
    PlayTimer->setSingleShot(true);
    PopupSoundOutputDevice = new QComboBox(content);
    PopupSoundOutputDevice->setObjectName(QStringLiteral("PopupSoundOutputDevice"));
    PopupSoundOutputDevice->setGeometry(219, 31, 362, 20);
    LeftChannelLabel = makeLabel(content, "LeftChannelLabel", {219, 63, 89, 20}, QStringLiteral("Left Channel:"));
    EditLeftChannel = makeField(content, "EditLeftChannel", {318, 62, 30, 22}, QString());
    RightChannelLabel = makeLabel(content, "RightChannelLabel", {390, 63, 100, 20}, QStringLiteral("Right Channel:"));
    EditRightChannel = makeField(content, "EditRightChannel", {490, 62, 30, 22}, QString());
    StatusProgressBar->hide();
    // Lets eventFilter() see the content area's resizes and fit the list to them.
    content->installEventFilter(this);
    LayOutList();
    // Called directly because the field's signal is not connected yet, so its initial "0" would
    // otherwise go unhandled.
    EditCrossFade_TextChange();
    InstallTooltips();
    app().windowStack().add(this);
}

// Must run once only: a second call would connect each signal again, and a click would then run
// its handler twice. The Once and Loop Playlist buttons have no handler here; fileData() reads
// their checked state when saving.
void PlayListWindow::ConnectControls()
{
    connect(PlayButton, &QToolButton::clicked, this, &PlayListWindow::PlayButton_Action);
    connect(StopButton, &QToolButton::clicked, this, &PlayListWindow::StopButton_Action);
    connect(PauseButton, &QToolButton::clicked, this, &PlayListWindow::PauseButton_Action);
    connect(SkipButton, &QToolButton::clicked, this, &PlayListWindow::SkipButton_Action);
    connect(RewindButton, &QToolButton::clicked, this, &PlayListWindow::RewindButton_Action);
    connect(AddPauseButton, &QToolButton::clicked, this, &PlayListWindow::AddPauseButton_Action);
    connect(AddDelayButton, &QToolButton::clicked, this, &PlayListWindow::AddDelayButton_Action);
    connect(AddFileButton, &QToolButton::clicked, this, &PlayListWindow::AddFileButton_Action);
    connect(StatusTimer, &QTimer::timeout, this, &PlayListWindow::StatusTimer_Action);
    connect(TallyTimer, &QTimer::timeout, this, &PlayListWindow::TallyTimer_Action);
    connect(PlayTimer, &QTimer::timeout, this, &PlayListWindow::PlayTimer_Action);
    connect(VolumeSlider, &QSlider::valueChanged, this, &PlayListWindow::VolumeSlider_ValueChanged);
    connect(EditCrossFade, &QLineEdit::textChanged, this, &PlayListWindow::EditCrossFade_TextChange);
    connect(PopupSoundOutputDevice, &QComboBox::currentIndexChanged, this, &PlayListWindow::PopupSoundOutputDevice_Change);
    connect(EditLeftChannel, &QLineEdit::textChanged, this, &PlayListWindow::EditLeftChannel_TextChange);
    connect(EditRightChannel, &QLineEdit::textChanged, this, &PlayListWindow::EditRightChannel_TextChange);
    // The signal's row and column are dropped; the handler asks the list for its current row
    // instead.
    connect(EntryList, &QTableWidget::cellDoubleClicked, this, &PlayListWindow::EntryList_DoubleClick);
    StatusProgressBar->installEventFilter(this);
    // The slider already has this filter from InstallTooltips(). Qt does not install the same
    // filter twice, so each event still arrives once.
    VolumeSlider->installEventFilter(this);
    EditCrossFade->installEventFilter(this);
    // Status ticks once a second and the tally ten times in that second; both run from here on,
    // whether or not anything plays.
    StatusTimer->start();
    TallyTimer->start();
}

// The texts go into a map rather than to setToolTip(), so that eventFilter() decides when and
// where a tip appears. A control needs both its map entry and the filter to show one.
void PlayListWindow::InstallTooltips()
{
    const std::pair<QWidget*, const char*> texts[] = {
        {PlayButton, "Play"},
        {StopButton, "Stop"},
        {PauseButton, "Pause"},
        {SkipButton, "Skip"},
        {LoopButton, "Loop each track"},
        {RewindButton, "Rewind"},
        {OnceButton, "Play One Cut"},
        {AddPauseButton, "Add a Pause Between Tracks"},
        {VolumeSlider, "Adjust volume"},
        {AddFileButton, "Add File to Playlist"},
        {LoopPlaylistButton, "Loop entire playlist"},
        {AddDelayButton, "Add a Delay Between Tracks"},
    };
    for (const auto& [control, text] : texts) {
        tooltips_.insert(control, QString::fromLatin1(text));
        control->installEventFilter(this);
    }
}

// Returning true keeps an event from its widget. Resize, enter and leave are only observed and
// continue to the base class, while the mouse and key handlers decide for themselves whether their
// event goes further.
bool PlayListWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        LayOutList();
    const auto tip = tooltips_.constFind(watched);
    // The tip should appear 20 below the pointer. Qt adds (2, 16) by itself, so the point passed
    // is the pointer plus (-2, 4).
    if (tip != tooltips_.constEnd() && event->type() == QEvent::Enter)
        QToolTip::showText(QCursor::pos() + QPoint(0, tooltipDrop) - tooltipOwnOffset, *tip, qobject_cast<QWidget*>(watched));
    if (tip != tooltips_.constEnd() && event->type() == QEvent::Leave)
        QToolTip::hideText();
    if (event->type() == QEvent::MouseButtonPress) {
        // The position is relative to the widget pressed, so x counts from the left end of the
        // bar.
        const int x = int(static_cast<QMouseEvent*>(event)->position().x());
        if (watched == StatusProgressBar)
            return StatusProgressBar_MouseDown(x);
        if (watched == VolumeSlider)
            return VolumeSlider_MouseDown();
    }
    // Key presses in this field are settled by the handler's result and do not reach the base
    // class filter.
    if (watched == EditCrossFade && event->type() == QEvent::KeyPress)
        return EditCrossFade_KeyDown();
    return QMainWindow::eventFilter(watched, event);
}

// Each handler is a member function without arguments; the wrapper supplies this window and drops
// the number that the menu passes.
void PlayListWindow::AddMenuHandlers()
{
    const auto bind = [this](const char* name, bool (PlayListWindow::*handler)()) {
        BindMenuHandler(QString::fromLatin1(name), [this, handler](int) { return (this->*handler)(); });
    };
    bind("EditCut", &PlayListWindow::_EditCut_Action);
    bind("EditClear", &PlayListWindow::_EditClear_Action);
    bind("FileAddFileToPlaylist", &PlayListWindow::_FileAddFileToPlaylist_Action);
    bind("EditDeletePlaylistTrack", &PlayListWindow::_EditDeletePlaylistTrack_Action);
    bind("FileSavePlaylist", &PlayListWindow::_FileSavePlaylist_Action);
}

void PlayListWindow::Event_EnableMenuItems()
{
    // The current row is -1 when there is none, and Clear is then not enabled here.
    if (EntryList->currentRowIndex() >= 0)
        app().menuBar().Enable(QStringLiteral("EditClear"));
}

// The list reaches the bottom of the content area, so that its last rows
// and its scroll bar can always be seen.
void PlayListWindow::LayOutList()
{
    // Does nothing until the list has been created.
    if (!EntryList)
        return;
    // With a content height of 400 the list gets 400 - 136 = 264. A content area shorter than 136
    // gives height 0, not a negative one.
    const int height = centralWidget() ? centralWidget()->height() : designedHeight;
    EntryList->setGeometry(0, listTop, designedWidth - 1, std::max(0, height - listTop));
    // Follows setGeometry(), so that the columns are fitted to the list's new size.
    EntryList->applyColumnWidths();
}

// Uses the size hint rather than the actual height, so it gives a usable value before the window
// has been laid out. Without a menu bar it is 0.
int PlayListWindow::menuHeight() const
{
    return menuWidget() ? menuWidget()->sizeHint().height() : 0;
}

int PlayListWindow::Width() const
{
    return geometry().width();
}

// Height of the content area alone: a window 522 high with a 22 high menu bar gives 500. Playlist
// files store this value, so it does not depend on the menu bar.
int PlayListWindow::Height() const
{
    return geometry().height() - menuHeight();
}

// Left and top are those of the area inside the window frame, as geometry() reports them.
int PlayListWindow::Left() const
{
    return geometry().x();
}

int PlayListWindow::Top() const
{
    return geometry().y();
}

void PlayListWindow::setWidth(int width)
{
    resize(width, geometry().height());
}

// The inverse of Height(): setHeight(500) with a 22 high menu bar makes the window 522 high.
void PlayListWindow::setHeight(int height)
{
    resize(geometry().width(), height + menuHeight());
}

// Uses setGeometry() because move() would place the outer frame; this way setLeft(Left()) leaves
// the window where it is. The same holds for setTop().
void PlayListWindow::setLeft(int left)
{
    setGeometry(left, geometry().y(), geometry().width(), geometry().height());
}

void PlayListWindow::setTop(int top)
{
    setGeometry(geometry().x(), top, geometry().width(), geometry().height());
}
