/*
 * Builds the cart options dialog and moves one cart's settings into its controls and back. Init
 * takes the cart, fills the controls, places the window and shows it; from then on edits live in
 * the controls and in `fileSpec`, `buttonColor` and `textColor` until UpdateCart writes them to
 * the cart. Several numbers are stored in another form than they are shown, so each conversion on
 * loading has an inverse on saving and the two must be changed together. However the dialog is
 * ended, the close event runs Event_Close, which remembers the position and gives up the shared
 * instance.
 */
#include "editors/carteditwindow.h"

#include "app/app.h"
#include "cart/cartclass.h"
#include "common/numberparser.h"
#include "editors/numbertext.h"
#include "editors/swatchcanvas.h"
#include "platform/ui/windowplacement.h"
#include "platform/ui/windowstack.h"
#include "player/outputdevicemenu.h"
#include "prefs/utilitywindowframe.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace {

constexpr int learnPeriod = 100;
// The smallest remembered position that is used; PlaceAtRememberedPosition raises lower values to
// these.
constexpr qint64 leftEdgeMinimum = 0;
constexpr qint64 topEdgeMinimum = 35;
// The stored rate is the distance below normal speed in 65536ths, so it falls as the speed rises:
// 0 is rate 1, 32768 is rate 0.5 and -65536 is rate 2.
constexpr double rateUnit = 65536.0;

// Rows 5 to 11: the play-behaviour switches in a left and a right column.
constexpr int switchTop = 140;
constexpr int switchStep = 24;
constexpr int leftColumn = 20;
constexpr int rightColumn = 220;
constexpr int leftWidth = 196;
constexpr int rightWidth = 180;

// Rows are counted from 5, the first row of switches: row 5 lies at y 140 and row 11 at 140 + 24 *
// 6 = 284.
QRect leftSwitch(int row)
{
    return {leftColumn, switchTop + switchStep * (row - 5), leftWidth, 20};
}
QRect rightSwitch(int row)
{
    return {rightColumn, switchTop + switchStep * (row - 5), rightWidth, 20};
}

// Each check box and the cart switch it edits.
struct SwitchField {
    // Pointers to members rather than to objects, so one constant table serves whichever dialog
    // and cart are at hand.
    QCheckBox* CartEditWindow::*control;
    bool CartClass::*setting;
};
// Loading and saving both walk this table, so a switch listed here is shown and stored alike. A
// check box left out would keep its state in the dialog and never reach the cart.
constexpr SwitchField switchFields[] = {
    {&CartEditWindow::AbortCheckBox, &CartClass::abort},
    {&CartEditWindow::LockVolumeCheckBox, &CartClass::lockVolume},
    {&CartEditWindow::CheckClickRestarts, &CartClass::clickRestartsPlayback},
    {&CartEditWindow::LoopCheckBox, &CartClass::looping},
    {&CartEditWindow::DisableCheckBox, &CartClass::oneShot},
    {&CartEditWindow::PlayBackwardsCheck, &CartClass::playBackwards},
    {&CartEditWindow::ClickStartAbortsOthers, &CartClass::cartStartAbortsOthers},
    {&CartEditWindow::ClickPausesPlayback, &CartClass::clickPausesPlayback},
    {&CartEditWindow::FadeoutCartOnClickCheckbox, &CartClass::fadeoutCartOnClick},
    {&CartEditWindow::CheckQueuePlayback, &CartClass::queueCartPlayback},
    {&CartEditWindow::CheckBoxFadeIn, &CartClass::fadeInCart},
    {&CartEditWindow::CheckBoxReloadSoundFile, &CartClass::reloadSoundFileOnPlay},
    {&CartEditWindow::CheckBoxDontMarkPlayed, &CartClass::dontMarkAsPlayed},
    {&CartEditWindow::CheckBoxBoldText, &CartClass::boldText},
};

// The one place that holds the shared dialog. The QPointer turns null by itself when the dialog is
// destroyed, so a stale address is never handed out.
QPointer<CartEditWindow>& shared()
{
    static QPointer<CartEditWindow> window;
    return window;
}

// The tested value and the shown number differ because the stored form is shifted: a stored note
// of 1060 passes the limit of 1 and shows as 60, while the -999 of an empty field falls below it
// and shows as blank again.
QString blankBelow(qint64 value, qint64 limit, qint64 shown)
{
    return value < limit ? QString() : QString::number(shown);
}

// A channel of 0 appears as an empty field instead of a digit.
QString blankWhenZero(qint64 value)
{
    return value == 0 ? QString() : QString::number(value);
}

qint64 int16Field(const QLineEdit* field)
{
    return NumberText::truncated(field->text(), NumberText::int16Low, NumberText::int16High);
}

// The stored widths: the note is an Int16 and the channel is written as channel + 1 in one.
qint64 storedMidiNote(const QString& text)
{
    // Empty text needs a value of its own, since a typed 0 is a real entry and is stored as 1000.
    // -999 lies below the limit LoadFromCart uses, so the field comes back empty.
    if (text.isEmpty())
        return -999;
    // The 1000 is added before clamping, so the limit applies to the number that is stored and not
    // to the one typed: 60 gives 1060.
    return NumberParser::clampToInteger(NumberParser::toDouble(text) + 1000.0, NumberText::int16Low, NumberText::int16High);
}

qint64 storedMidiChannel(const QString& text)
{
    // Empty text becomes -1, which loads as blank; a typed 1 becomes 0 and loads as 1 again.
    if (text.isEmpty())
        return -1;
    // Both limits are one lower than the 16-bit range because the value has to fit after 1 is
    // added to it.
    return NumberParser::clampToInteger(NumberParser::toDouble(text) - 1.0, NumberText::int16Low - 1,
                                        NumberText::int16High - 1);
}

// Inverse of the rate shown by LoadFromCart: 0.5 gives 65536 - 32768 = 32768. Text without digits
// counts as 0 and gives 65536. The sum is done in double and clamped afterwards, so a huge rate
// saturates instead of overflowing.
qint64 storedRate(const QString& text)
{
    return NumberParser::clampToInteger(rateUnit - NumberParser::toDouble(text) * rateUnit, NumberText::int32Low,
                                        NumberText::int32High);
}

} // namespace

// Members are initialised in the order the class declares them. `content_` has to stay ahead of
// the controls, because the New... helpers make each control its child, and the rectangles are
// therefore relative to that panel and not to the window.
CartEditWindow::CartEditWindow(QWidget* parent)
    : QDialog(parent), content_(new QWidget(this)),
      TitleLabel(NewLabel("TitleLabel", QStringLiteral("Title:"), {20, 14, 40, 20})),
      TitleEditField(NewField("TitleEditField", {64, 12, 336, 22})),
      SelectSoundFileButton(NewButton("SelectSoundFileButton", QStringLiteral("Select Sound File..."), {20, 42, 150, 24})),
      DetailsButton(NewButton("DetailsButton", QStringLiteral("Details..."), {180, 42, 100, 24})),
      FilenameStaticText(NewLabel("FilenameStaticText", QStringLiteral("-"), {20, 72, 380, 32})),
      HotKeyLabel(NewLabel("HotKeyLabel", QStringLiteral("Hotkey:"), {20, 110, 50, 20})),
      HotkeyEditField(NewField("HotkeyEditField", {72, 108, 40, 22})),
      MidiLabel(NewLabel("MidiLabel", QStringLiteral("MIDI:"), {122, 110, 36, 20})),
      CartEditMIDIChannel(NewField("CartEditMIDIChannel", {160, 108, 36, 22})),
      CartEditMIDI(NewField("CartEditMIDI", {200, 108, 44, 22})),
      FadeRateLabel(NewLabel("FadeRateLabel", QStringLiteral("Fade Rate:"), {256, 110, 70, 20})),
      FadeRateEditField(NewField("FadeRateEditField", {330, 108, 70, 22})),
      AbortCheckBox(NewCheckBox("AbortCheckBox", QStringLiteral("Abort other sounds playing"), leftSwitch(5))),
      LockVolumeCheckBox(NewCheckBox("LockVolumeCheckBox", QStringLiteral("Lock volume"), rightSwitch(5))),
      CheckClickRestarts(NewCheckBox("CheckClickRestarts", QStringLiteral("Click restarts playback"), leftSwitch(6))),
      LoopCheckBox(NewCheckBox("LoopCheckBox", QStringLiteral("Loop"), rightSwitch(6))),
      DisableCheckBox(NewCheckBox("DisableCheckBox", QStringLiteral("Disable after playing"), leftSwitch(7))),
      PlayBackwardsCheck(NewCheckBox("PlayBackwardsCheck", QStringLiteral("Play backwards"), rightSwitch(7))),
      ClickStartAbortsOthers(
          NewCheckBox("ClickStartAbortsOthers", QStringLiteral("Click Start Aborts Others"), leftSwitch(8))),
      ClickPausesPlayback(NewCheckBox("ClickPausesPlayback", QStringLiteral("Click Pauses Playback"), rightSwitch(8))),
      FadeoutCartOnClickCheckbox(
          NewCheckBox("FadeoutCartOnClickCheckbox", QStringLiteral("Fade out cart on click"), leftSwitch(9))),
      CheckQueuePlayback(NewCheckBox("CheckQueuePlayback", QStringLiteral("Queue Playback"), rightSwitch(9))),
      CheckBoxFadeIn(NewCheckBox("CheckBoxFadeIn", QStringLiteral("Fade in"), leftSwitch(10))),
      FadeoutLabel(NewLabel("FadeoutLabel", QStringLiteral("Fadeout:"), rightSwitch(10).adjusted(0, 0, -120, 0))),
      EditFadeout(NewField("EditFadeout", {284, rightSwitch(10).y() - 1, 60, 22})),
      CheckBoxReloadSoundFile(
          NewCheckBox("CheckBoxReloadSoundFile", QStringLiteral("Reload sound file on play"), leftSwitch(11))),
      CheckBoxDontMarkPlayed(NewCheckBox("CheckBoxDontMarkPlayed", QStringLiteral("Don't mark as PLAYED"), rightSwitch(11))),
      SetButtonColorPushButton(
          NewButton("SetButtonColorPushButton", QStringLiteral("Set Button Color..."), {20, 312, 140, 24})),
      ButtonColorCanvas(UtilityWindowFrame::place(new SwatchCanvas(content_), "ButtonColorCanvas", {170, 314, 80, 20})),
      SetInOutPushButton(NewButton("SetInOutPushButton", QStringLiteral("Set In/Out..."), {280, 312, 120, 24})),
      SetTextColorPushButton(NewButton("SetTextColorPushButton", QStringLiteral("Set Text Color..."), {20, 342, 140, 24})),
      TextColorCanvas(UtilityWindowFrame::place(new SwatchCanvas(content_), "TextColorCanvas", {170, 344, 80, 20})),
      CheckBoxBoldText(NewCheckBox("CheckBoxBoldText", QStringLiteral("Bold"), {280, 344, 120, 20})),
      RateLabel(NewLabel("RateLabel", QStringLiteral("Rate:"), {20, 380, 36, 20})),
      EditRate(NewField("EditRate", {58, 378, 60, 22})),
      PitchLabel(NewLabel("PitchLabel", QStringLiteral("Pitch:"), {130, 380, 40, 20})),
      EditPitch(NewField("EditPitch", {172, 378, 50, 22})),
      RepeatLabel(NewLabel("RepeatLabel", QStringLiteral("Repeat:"), {236, 380, 52, 20})),
      EditRepeat(NewField("EditRepeat", {290, 378, 110, 22})),
      PopupSoundOutputDevice(
          UtilityWindowFrame::place(new QComboBox(content_), "PopupSoundOutputDevice", {20, 412, 380, 24})),
      LeftChannelLabel(NewLabel("LeftChannelLabel", QStringLiteral("Left Channel:"), {20, 448, 90, 20})),
      EditLeftChannel(NewField("EditLeftChannel", {112, 446, 50, 22})),
      RightChannelLabel(NewLabel("RightChannelLabel", QStringLiteral("Right Channel:"), {200, 448, 100, 20})),
      EditRightChannel(NewField("EditRightChannel", {302, 446, 50, 22})),
      CancelButton(NewButton("CancelButton", QStringLiteral("Cancel"), {20, 488, 100, 24})),
      ClearButton(NewButton("ClearButton", QStringLiteral("Clear"), {160, 488, 100, 24})),
      OKButton(NewButton("OKButton", QStringLiteral("Save"), {300, 488, 100, 24})), MidiLearnTimer(new QTimer(this))
{
    setWindowTitle(QStringLiteral("Cart Options"));
    UtilityWindowFrame::install(this, content_, {contentWidth, contentHeight}, true);
    // A path can be longer than the label is wide, so it wraps, and it starts at the top so that
    // its beginning stays visible.
    FilenameStaticText->setWordWrap(true);
    FilenameStaticText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // NewButton switched this off for every button; it is switched on again for Save alone, so
    // that Return saves.
    OKButton->setAutoDefault(true);
    OKButton->setDefault(true);
    MidiLearnTimer->setObjectName(QStringLiteral("MidiLearnTimer"));
    MidiLearnTimer->setInterval(learnPeriod);
    ConnectCommands();
    SetTabOrder();
    // Started last, when its timeout is connected. The timer repeats for as long as the dialog
    // exists, so a MIDI message can fill the note and channel fields at any time, without a learn
    // button.
    MidiLearnTimer->start();
}

// Nothing to free by hand: the controls are children of `content_`, and that panel and the timer
// are children of the dialog.
CartEditWindow::~CartEditWindow() = default;

QLabel* CartEditWindow::NewLabel(const char* name, const QString& text, const QRect& geometry)
{
    auto* label = UtilityWindowFrame::place(new QLabel(text, content_), name, geometry);
    // File paths and device names are data, never markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLineEdit* CartEditWindow::NewField(const char* name, const QRect& geometry)
{
    return UtilityWindowFrame::place(new QLineEdit(content_), name, geometry);
}

QPushButton* CartEditWindow::NewButton(const char* name, const QString& caption, const QRect& geometry)
{
    auto* button = UtilityWindowFrame::place(new QPushButton(caption, content_), name, geometry);
    // Return is Save's alone, whichever button has the focus.
    button->setAutoDefault(false);
    return button;
}

QCheckBox* CartEditWindow::NewCheckBox(const char* name, const QString& caption, const QRect& geometry)
{
    return UtilityWindowFrame::place(new QCheckBox(caption, content_), name, geometry);
}

// Only the buttons and the timer are connected. Typing in a field or ticking a box triggers
// nothing here; the controls are read when UpdateCart runs.
void CartEditWindow::ConnectCommands()
{
    connect(OKButton, &QPushButton::clicked, this, &CartEditWindow::OKButton_Action);
    connect(CancelButton, &QPushButton::clicked, this, &CartEditWindow::CancelButton_Action);
    connect(ClearButton, &QPushButton::clicked, this, &CartEditWindow::ClearButton_Action);
    connect(SelectSoundFileButton, &QPushButton::clicked, this, &CartEditWindow::SelectSoundFileButton_Action);
    connect(DetailsButton, &QPushButton::clicked, this, &CartEditWindow::DetailsButton_Action);
    connect(SetButtonColorPushButton, &QPushButton::clicked, this, &CartEditWindow::SetButtonColorPushButton_Action);
    connect(SetTextColorPushButton, &QPushButton::clicked, this, &CartEditWindow::SetTextColorPushButton_Action);
    connect(SetInOutPushButton, &QPushButton::clicked, this, &CartEditWindow::SetInOutPushButton_Action);
    connect(MidiLearnTimer, &QTimer::timeout, this, &CartEditWindow::MidiLearnTimer_Action);
}

void CartEditWindow::SetTabOrder()
{
    // The order Tab follows, beginning with the three closing buttons and then running through the
    // settings from top to bottom. It is independent of the order in which the controls are
    // created, so a new control has to be entered here as well.
    const QList<QWidget*> order = {OKButton,
                                   CancelButton,
                                   ClearButton,
                                   TitleEditField,
                                   SelectSoundFileButton,
                                   DetailsButton,
                                   HotkeyEditField,
                                   CartEditMIDIChannel,
                                   CartEditMIDI,
                                   FadeRateEditField,
                                   AbortCheckBox,
                                   LockVolumeCheckBox,
                                   CheckClickRestarts,
                                   LoopCheckBox,
                                   DisableCheckBox,
                                   PlayBackwardsCheck,
                                   ClickStartAbortsOthers,
                                   ClickPausesPlayback,
                                   FadeoutCartOnClickCheckbox,
                                   CheckQueuePlayback,
                                   CheckBoxFadeIn,
                                   EditFadeout,
                                   CheckBoxReloadSoundFile,
                                   CheckBoxDontMarkPlayed,
                                   SetButtonColorPushButton,
                                   SetInOutPushButton,
                                   SetTextColorPushButton,
                                   CheckBoxBoldText,
                                   EditRate,
                                   EditPitch,
                                   EditRepeat,
                                   PopupSoundOutputDevice,
                                   EditLeftChannel,
                                   EditRightChannel};
    // Each call links one control to its successor, so the pairs must be passed in sequence to
    // form a single chain.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// The pointer is null before the first use and again after Event_Close, and both cases lead to a
// new dialog. It is made without a parent and so is a window of its own.
CartEditWindow* CartEditWindow::Shared()
{
    if (!shared())
        shared() = new CartEditWindow;
    return shared();
}

CartEditWindow* CartEditWindow::Current()
{
    return shared();
}

// If the dialog is already open for another cart, that same window is filled anew and edits not
// yet saved there are lost.
void CartEditWindow::OpenFor(CartClass* cart)
{
    Shared()->Init(cart);
}

// Hands the carts a function to call, so they can open the dialog through it.
void CartEditWindow::install()
{
    CartClass::installOptionsDialog(&CartEditWindow::OpenFor);
}

// `cart` is set first because loading the fields and filling the device menu both read it. Showing
// the window comes after placing it, so it does not appear in one spot and then jump to another.
void CartEditWindow::Init(CartClass* newCart)
{
    cart = newCart;
    LoadFromCart();
    PlaceAtRememberedPosition();
    SetSoundOutputDevice();
    app().windowStack().showAndRaise(this);
    app().setCartEditorWindowOpen(true);
}

void CartEditWindow::LoadFromCart()
{
    // Without a cart the controls keep what they showed before.
    if (!cart)
        return;
    TitleEditField->setText(cart->title);
    ShowFile(cart->file);
    // UpdateCart saves this path and never the label's text, which is "-" when there is no file.
    fileSpec = cart->file;
    HotkeyEditField->setText(cart->hotkey);
    // The limit is 1 and not 1000 because a negative entry is stored below 1000: -5 is kept as 995
    // and has to show as -5 again.
    CartEditMIDI->setText(blankBelow(cart->MidiNote, 1, cart->MidiNote - 1000));
    CartEditMIDIChannel->setText(blankBelow(cart->MidiNoteChannel, 0, cart->MidiNoteChannel + 1));
    FadeRateEditField->setText(QString::number(cart->fadeRate));
    EditFadeout->setText(QString::number(cart->fadeoutTime));
    // Turns the stored distance back into a speed: 0 shows as 1 and 32768 as 0.5.
    EditRate->setText(NumberText::upToFiveDecimals(1.0 - double(cart->rateValue) / rateUnit));
    EditPitch->setText(QString::number(cart->pitchValue));
    EditRepeat->setText(App::SecondsToTimeString(cart->repeatPeriod));
    EditLeftChannel->setText(blankWhenZero(cart->leftCh));
    EditRightChannel->setText(blankWhenZero(cart->rightCh));
    LoadCheckBoxes();
    // The dialog works on its own copies of the colors, so picking one changes the swatch at once
    // but the cart only on Save.
    buttonColor = cart->buttonColor;
    textColor = cart->textColor;
    ButtonColorCanvas->setColor(buttonColor);
    TextColorCanvas->setColor(textColor);
    // In and out points cannot be set here for a cart that holds a play list.
    SetInOutPushButton->setEnabled(!cart->isPlayList);
}

void CartEditWindow::ShowFile(const QString& path)
{
    FilenameStaticText->setText(path.isEmpty() ? QStringLiteral("-") : path);
}

// Uses `cart` without a check of its own, so it may be called only where the cart is known to
// exist, as in LoadFromCart after its early return.
void CartEditWindow::LoadCheckBoxes()
{
    for (const SwitchField& field : switchFields)
        (this->*field.control)->setChecked((*cart).*field.setting);
}

// The reverse of LoadCheckBoxes, under the same condition: UpdateCart has made sure there is a
// cart.
void CartEditWindow::StoreCheckBoxes()
{
    for (const SwitchField& field : switchFields)
        (*cart).*field.setting = (this->*field.control)->isChecked();
}

// Raises the remembered position to the minimums and stores the result, so a position of -20, 10
// is kept from now on as 0, 35.
void CartEditWindow::PlaceAtRememberedPosition()
{
    App& application = app();
    const Preferences& p = application.preferences();
    application.setPreference(&Preferences::prefsCartOptionsXpos, std::max(p.prefsCartOptionsXpos, leftEdgeMinimum));
    application.setPreference(&Preferences::prefsCartOptionsYpos, std::max(p.prefsCartOptionsYpos, topEdgeMinimum));
    // The size has to be settled first, as it is passed on with the position. The coordinates are
    // 64-bit preferences and are capped before being narrowed to int, where a larger value would
    // not fit.
    adjustSize();
    // A position remembered on a screen that is gone leaves the dialog where
    // the window manager puts it; the remembered position stays as it was.
    WindowPlacement::apply(*this,
                           QPoint(int(std::min<qint64>(p.prefsCartOptionsXpos, NumberText::int32High)),
                                  int(std::min<qint64>(p.prefsCartOptionsYpos, NumberText::int32High))),
                           size());
}

// Writes every edited setting into the cart, converting text to the stored widths. It does not
// stop a playing cart or redraw it; OKButton_Action does that around this call.
void CartEditWindow::UpdateCart()
{
    if (!cart)
        return;
    // SetFile gets only a real path. The assignment after it also covers the empty one, which
    // leaves the cart without a file.
    if (!fileSpec.isEmpty())
        cart->SetFile(fileSpec, QFileInfo(fileSpec).fileName());
    cart->file = fileSpec;
    // Assigned after SetFile, which is given the bare file name, so the title typed in the dialog
    // is the one that remains.
    cart->title = TitleEditField->text();
    cart->hotkey = HotkeyEditField->text();
    cart->MidiNote = storedMidiNote(CartEditMIDI->text());
    cart->MidiNoteChannel = storedMidiChannel(CartEditMIDIChannel->text());
    // A rate below 1 would make the cart's fades never end.
    cart->fadeRate = std::max<qint64>(1, int16Field(FadeRateEditField));
    // Unlike the fade rate, this is not raised to 1, so a fadeout time of 0 can be stored.
    cart->fadeoutTime = int16Field(EditFadeout);
    cart->rateValue = storedRate(EditRate->text());
    cart->pitchValue = int16Field(EditPitch);
    // The field holds a time string and the cart a number of seconds, which is limited to the
    // 16-bit range after conversion.
    cart->repeatPeriod = std::clamp(App::TimeStringToSeconds(EditRepeat->text()), NumberText::int16Low, NumberText::int16High);
    cart->soundOutputDevice = OutputDeviceMenu::Chosen(*PopupSoundOutputDevice);
    // Called once the cart holds its new device, so code that reads the cart during the call finds
    // the new name.
    app().OutputNamesChanged();
    cart->leftCh = int16Field(EditLeftChannel);
    cart->rightCh = int16Field(EditRightChannel);
    StoreCheckBoxes();
    cart->buttonColor = buttonColor;
    cart->textColor = textColor;
}

// Runs for each way of closing, so the position is remembered after Cancel as well as after Save.
// The open flag is cleared here too because the window's own close button does not pass through
// the button actions.
void CartEditWindow::Event_Close()
{
    const QRect place = geometry();
    app().setPreference(&Preferences::prefsCartOptionsXpos, place.x());
    app().setPreference(&Preferences::prefsCartOptionsYpos, place.y());
    app().setCartEditorWindowOpen(false);
    // Destroyed once the close is over: the next opening makes a fresh dialog.
    if (shared() == this)
        shared().clear();
}

// Save, Cancel and Clear all end in close(), which arrives here, as does closing the window
// itself; the cleanup therefore needs to stand only in this path.
void CartEditWindow::closeEvent(QCloseEvent* event)
{
    Event_Close();
    // QDialog's own handler would turn the close into Cancel.
    QWidget::closeEvent(event);
}

// QDialog calls this for Escape and would merely hide the window, without a close event. Going
// through Cancel leads to close() and so to Event_Close. It does not loop, because closeEvent
// passes over QDialog's handler, the one that would call reject().
void CartEditWindow::reject()
{
    CancelButton_Action();
}
