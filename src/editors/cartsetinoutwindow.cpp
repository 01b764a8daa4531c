/*
 * Ties a set of text fields to one cart's start offset, end offset and fade settings, with the
 * cart itself as the preview. init() has to come first: it shows the window, hides the waveform
 * part and fills the fields, keeping the opening values aside. Edits then live in the fields.
 * UpdateCart() copies them into the cart on Play and Save when changes are allowed, and
 * UnUpdateCart() puts the opening values back on Cancel. Meanwhile a timer follows the player's
 * position. The cart or its player can vanish while the window is open, so handlers look them up
 * again instead of keeping them.
 */
#include "editors/cartsetinoutwindow.h"

#include "app/app.h"
#include "cart/cartclass.h"
#include "common/numberparser.h"
#include "editors/carteditwindow.h"
#include "editors/numbertext.h"
#include "editors/setcutcanvas.h"
#include "editors/waveformpeaks.h"
#include "platform/ui/windowstack.h"
#include "player/soundplayer.h"
#include "prefs/utilitywindowframe.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSlider>
#include <QTimer>
#include <cmath>
#include <limits>

namespace {

constexpr int windowWidth = 600;
constexpr int previewPeriod = 50;
// 464 - 164 = 300 pixels, the distance the bottom controls move up: the row designed at y 313 ends
// at 13, the Save button at 424 ends at 124.
constexpr int shrinkBy = CartSetInOutWindow::designedHeight - CartSetInOutWindow::shrunkHeight;
constexpr int blockRate = 11025;

double Val(const QLineEdit* field)
{
    return NumberParser::toDouble(field->text());
}

// A field's seconds split into the cart's whole seconds (an Int16 of the rack
// file) and the fraction that goes with them.
void splitSeconds(double value, qint64& whole, double& fraction)
{
    // Truncates toward zero, so both parts carry the sign: 12.75 gives 12 and 0.75, -1.25 gives -1
    // and -0.25.
    const double truncated = std::isfinite(value) ? std::trunc(value) : 0.0;
    whole = NumberParser::clampToInteger(truncated, NumberText::int16Low, NumberText::int16High);
    // Once the whole part has been clamped, the fraction no longer belongs to it and is dropped:
    // 40000.5 becomes 32767 and 0, not 32767 and 7233.5.
    fraction = double(whole) == truncated ? value - truncated : 0.0;
}

} // namespace

// Members are initialised in the order the header declares them, so content_ must stay declared
// before the controls: each is created as its child, also inside NewLabel, NewField and NewBevel.
CartSetInOutWindow::CartSetInOutWindow(QWidget* parent)
    : QDialog(parent), content_(new QWidget(this)),
      WaveformCanvas(UtilityWindowFrame::place(new SetCutCanvas(content_), "WaveformCanvas", {20, 14, 560, 256})),
      WaveformScrollBar(
          UtilityWindowFrame::place(new QScrollBar(Qt::Horizontal, content_), "WaveformScrollBar", {20, 270, 560, 16})),
      MouseHintLabel(NewLabel("MouseHintLabel", QStringLiteral("Shift click to set in point - Control click to set out point"),
                              {20, 290, 494, 20})),
      CurrentCaptionLabel(NewLabel("CurrentCaptionLabel", QStringLiteral("Current:"), {20, 313, 67, 20})),
      LabelCurrentSeconds(NewLabel("LabelCurrentSeconds", QStringLiteral("-"), {99, 313, 100, 20})),
      LengthCaptionLabel(NewLabel("LengthCaptionLabel", QStringLiteral("Length:"), {218, 313, 54, 20})),
      LabelLength(NewLabel("LabelLength", QStringLiteral("-"), {275, 313, 100, 20})),
      ZoomSlider(UtilityWindowFrame::place(new QSlider(Qt::Horizontal, content_), "ZoomSlider", {432, 313, 148, 23})),
      InLabel(NewLabel("InLabel", QStringLiteral("In:"), {20, 348, 20, 20})),
      EditStartOffset(NewField("EditStartOffset", {42, 348, 65, 22})),
      OutLabel(NewLabel("OutLabel", QStringLiteral("Out:"), {125, 348, 31, 20})),
      EditEndTime(NewField("EditEndTime", {157, 348, 65, 22})),
      FromEndLabel(NewLabel("FromEndLabel", QStringLiteral("From End:"), {240, 349, 68, 20})),
      EditEndOffset(NewField("EditEndOffset", {310, 348, 65, 22})),
      BevelButtonPlay(NewBevel("BevelButtonPlay", QStringLiteral("Play"), {390, 348, 60, 22})),
      BevelButtonPause(NewBevel("BevelButtonPause", QStringLiteral("Pause"), {455, 348, 60, 22})),
      BevelButtonStop(NewBevel("BevelButtonStop", QStringLiteral("Stop"), {520, 348, 60, 22})),
      FadeRateLabel(NewLabel("FadeRateLabel", QStringLiteral("Fade Rate:"), {20, 392, 78, 20})),
      FadeRateEditField(NewField("FadeRateEditField", {94, 392, 65, 22})),
      FadeoutFromEndLabel(NewLabel("FadeoutFromEndLabel", QStringLiteral("Fadeout From End:"), {182, 392, 123, 20})),
      EditFadeout(NewField("EditFadeout", {310, 392, 65, 22})),
      CheckBoxFadeIn(UtilityWindowFrame::place(new QCheckBox(QStringLiteral("Fade In"), content_), "CheckBoxFadeIn",
                                               {390, 392, 100, 20})),
      CancelButton(UtilityWindowFrame::place(new QPushButton(QStringLiteral("Cancel"), content_), "CancelButton",
                                             {73, 424, 80, 20})),
      OKButton(UtilityWindowFrame::place(new QPushButton(QStringLiteral("Save"), content_), "OKButton", {420, 424, 80, 20})),
      PreviewTimer(new QTimer(this)), peaks_(new WaveformPeaks(this))
{
    setWindowTitle(QStringLiteral("Set Cart In Out"));
    UtilityWindowFrame::install(this, content_, {windowWidth, designedHeight}, true);
    for (QAbstractSlider* slider :
         {static_cast<QAbstractSlider*>(WaveformScrollBar), static_cast<QAbstractSlider*>(ZoomSlider)}) {
        // Placeholder ranges; SetUpZoom and ZoomSlider_ValueChanged replace them once the duration
        // is known.
        slider->setRange(0, 100);
        slider->setPageStep(20);
        slider->setTracking(true);
    }
    BevelButtonPause->setCheckable(true);
    // Without auto-default, Enter goes to the default button, Save, even while Cancel has the
    // focus.
    CancelButton->setAutoDefault(false);
    OKButton->setDefault(true);
    setTabOrder(EditEndOffset, EditStartOffset);
    setTabOrder(EditStartOffset, EditEndTime);
    setTabOrder(EditEndTime, FadeRateEditField);
    setTabOrder(FadeRateEditField, EditFadeout);
    PreviewTimer->setObjectName(QStringLiteral("PreviewTimer"));
    PreviewTimer->setInterval(previewPeriod);
    ConnectHandlers();
    // Ticks begin before init has set a cart; PreviewTimer_Action returns at once while there is
    // no player.
    PreviewTimer->start();
}

CartSetInOutWindow::~CartSetInOutWindow() = default;

QLabel* CartSetInOutWindow::NewLabel(const char* name, const QString& text, const QRect& geometry)
{
    auto* label = UtilityWindowFrame::place(new QLabel(text, content_), name, geometry);
    // Keeps QLabel from guessing at rich text, so a text with angle brackets would show as
    // written.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLineEdit* CartSetInOutWindow::NewField(const char* name, const QRect& geometry)
{
    return UtilityWindowFrame::place(new QLineEdit(content_), name, geometry);
}

QPushButton* CartSetInOutWindow::NewBevel(const char* name, const QString& caption, const QRect& geometry)
{
    auto* button = UtilityWindowFrame::place(new QPushButton(caption, content_), name, geometry);
    // A click on Play, Pause or Stop leaves the focus in the field being edited, so the two focus
    // flags keep their state.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    return button;
}

void CartSetInOutWindow::ConnectHandlers()
{
    connect(EditEndOffset, &QLineEdit::textChanged, this, &CartSetInOutWindow::EditEndOffset_TextChange);
    connect(EditStartOffset, &QLineEdit::textChanged, this, &CartSetInOutWindow::EditStartOffset_TextChange);
    connect(EditEndTime, &QLineEdit::textChanged, this, &CartSetInOutWindow::EditEndTime_TextChange);
    // Only the two end fields need watching: they mirror each other, and the focus decides which
    // one is the source.
    EditEndOffset->installEventFilter(this);
    EditEndTime->installEventFilter(this);
    connect(OKButton, &QPushButton::clicked, this, &CartSetInOutWindow::OKButton_Action);
    connect(CancelButton, &QPushButton::clicked, this, &CartSetInOutWindow::CancelButton_Action);
    connect(BevelButtonPlay, &QPushButton::clicked, this, &CartSetInOutWindow::BevelButtonPlay_Action);
    connect(BevelButtonStop, &QPushButton::clicked, this, &CartSetInOutWindow::BevelButtonStop_Action);
    connect(BevelButtonPause, &QPushButton::clicked, this, &CartSetInOutWindow::BevelButtonPause_Action);
    connect(ZoomSlider, &QSlider::valueChanged, this, &CartSetInOutWindow::ZoomSlider_ValueChanged);
    connect(WaveformScrollBar, &QScrollBar::valueChanged, this, &CartSetInOutWindow::WaveformScrollBar_ValueChanged);
    connect(PreviewTimer, &QTimer::timeout, this, &CartSetInOutWindow::PreviewTimer_Action);
    // The sample block arrives some time after SetAudioDataDisplay asked for it, so the picture is
    // rebuilt here and not by the caller.
    connect(peaks_, &WaveformPeaks::ready, this, [this](const QByteArray& block) {
        WaveformCanvas->dataMB = block;
        RedrawDisplay();
    });
}

bool CartSetInOutWindow::eventFilter(QObject* watched, QEvent* event)
{
    const bool gained = event->type() == QEvent::FocusIn;
    const bool lost = event->type() == QEvent::FocusOut;
    if (watched == EditEndOffset && gained)
        EditEndOffset_GotFocus();
    else if (watched == EditEndOffset && lost)
        EditEndOffset_LostFocus();
    else if (watched == EditEndTime && gained)
        EditEndTime_GotFocus();
    else if (watched == EditEndTime && lost)
        EditEndTime_LostFocus();
    // The filter only takes note of the focus change; the event goes on, or the field would not
    // handle its own focus.
    return QDialog::eventFilter(watched, event);
}

void CartSetInOutWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape is not bound to Cancel here: a stray press must not undo the points.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CartSetInOutWindow::showEvent(QShowEvent* event)
{
    // A dialog centres itself, which hands the window manager a position it
    // must take, the title bar's room not counted; the editor opens where
    // the window manager puts any new window.
    QWidget::showEvent(event);
}

// Looked up anew on each call because the cart is a QPointer and may have gone null since the last
// one. The pointer is borrowed and must not be kept across calls that can run events.
SoundPlayer* CartSetInOutWindow::player() const
{
    return cart && cart->hasPlayer() ? cart->m.get() : nullptr;
}

double CartSetInOutWindow::duration() const
{
    const SoundPlayer* movie = player();
    return movie ? movie->Duration() : 0.0;
}

void CartSetInOutWindow::init(CartClass* newCart)
{
    cart = newCart;
    // Shown before the fields are filled, so the events run below can paint it. Without a player
    // the window stays open but connected_ stays false, and neither UpdateCart nor UnUpdateCart
    // touches the cart.
    app().windowStack().showAndRaise(this);
    if (!player())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents();
    // The events just run may have taken the cart or its player away.
    if (player()) {
        // Has to precede FillFromCart: with the canvas already hidden, filling the fields neither
        // draws a picture nor starts a decode.
        HideControls();
        WaveformCanvas->theparent = this;
        FillFromCart();
    }
    // Balances the override above. No return may be added between the two, or the wait cursor
    // would stay.
    QApplication::restoreOverrideCursor();
}

void CartSetInOutWindow::FillFromCart()
{
    connected_ = true;
    // Each setText below fires textChanged, so the canvas gets its in and out times from the
    // handlers, not from here.
    EditStartOffset->setText(NumberText::fixed3(double(cart->startOffset) + cart->startOffsetFraction));
    EditEndOffset->setText(NumberText::fixed3(double(cart->endOffset) + cart->endOffsetFraction));
    // Kept unrounded, unlike the fields. With a start of 12.34567 the field shows 12.346; Cancel
    // restores 12.34567, while Save stores 12.346.
    oldStartOffset = double(cart->startOffset) + cart->startOffsetFraction;
    oldEndOffset = double(cart->endOffset) + cart->endOffsetFraction;
    oldFadeInCart = cart->fadeInCart;
    oldFadeOutTime = cart->fadeoutTime;
    oldFadeRate = cart->fadeRate;
    CheckBoxFadeIn->setChecked(oldFadeInCart);
    EditFadeout->setText(QString::number(oldFadeOutTime));
    FadeRateEditField->setText(QString::number(oldFadeRate));
    LabelLength->setText(App::SecondsToFractionalTimeString(duration()));
    // Out is counted from the start of the file, the cart's end offset from its end: 200 s with an
    // offset of 5 gives 195.000.
    EditEndTime->setText(NumberText::fixed3(duration() - oldEndOffset));
    WaveformCanvas->startDisplayTIme = 0;
    WaveformCanvas->recordingSeconds = 0;
    SetAudioDataDisplay();
    SetUpZoom();
}

void CartSetInOutWindow::SetUpZoom()
{
    const double d = std::max(0.0, duration() - 1.0);
    // The slider's top is the square of the seconds that can be hidden, leaving one second in
    // view: 10 s gives d = 9 and a top of 81000. The clamp to int takes hold once d passes about
    // 1465.
    ZoomSlider->setRange(0, int(NumberParser::clampToInteger(1000.0 * d * d, 0, std::numeric_limits<int>::max())));
    WaveformCanvas->recordingSeconds = duration();
    // setValue emits nothing when the slider already stands at 0, so the handler is called by
    // hand; the blocker keeps it from running twice when the value does change.
    const QSignalBlocker quiet(ZoomSlider);
    ZoomSlider->setValue(0);
    ZoomSlider_ValueChanged();
}

// The moves are relative, so this may run once per window: a second run would lift the controls
// another 300 pixels, out of sight.
void CartSetInOutWindow::HideControls()
{
    WaveformCanvas->hide();
    WaveformScrollBar->hide();
    MouseHintLabel->hide();
    ZoomSlider->hide();
    for (QWidget* control : BottomControls())
        control->move(control->x(), control->y() - shrinkBy);
    content_->setFixedSize(windowWidth, shrunkHeight);
}

QList<QWidget*> CartSetInOutWindow::BottomControls() const
{
    // A new control placed below the waveform belongs in this list; left out, it would keep its
    // designed y and fall outside the 164 pixels that remain.
    return {CurrentCaptionLabel,
            LabelCurrentSeconds,
            LengthCaptionLabel,
            LabelLength,
            InLabel,
            EditStartOffset,
            OutLabel,
            EditEndTime,
            FromEndLabel,
            EditEndOffset,
            BevelButtonPlay,
            BevelButtonPause,
            BevelButtonStop,
            FadeRateLabel,
            FadeRateEditField,
            FadeoutFromEndLabel,
            EditFadeout,
            CheckBoxFadeIn,
            CancelButton,
            OKButton};
}

void CartSetInOutWindow::EditStartOffset_TextChange()
{
    // Reaches the canvas on every keystroke; the cart keeps its old start until UpdateCart runs.
    WaveformCanvas->inTime = Val(EditStartOffset);
    RedrawDisplay();
}

void CartSetInOutWindow::EditEndOffset_TextChange()
{
    // Only the field with the focus writes into the other; otherwise the two handlers would feed
    // each other and reformat the text being typed. With 200 s, typing 5 here sets Out to 195.000,
    // and that change carries the new out time to the canvas. An offset longer than the file gives
    // 0.
    const double t = std::max(0.0, duration() - Val(EditEndOffset));
    if (endEditOffsetFocus)
        EditEndTime->setText(NumberText::fixed3(t));
}

void CartSetInOutWindow::EditEndTime_TextChange()
{
    const double t = std::max(0.0, duration() - Val(EditEndTime));
    if (endEditTimeFocus)
        EditEndOffset->setText(NumberText::fixed3(t));
    // Done whichever field was edited, since a From End edit arrives here as a change of Out.
    WaveformCanvas->outTime = Val(EditEndTime);
    RedrawDisplay();
}

void CartSetInOutWindow::EditEndOffset_GotFocus()
{
    endEditOffsetFocus = true;
}
void CartSetInOutWindow::EditEndOffset_LostFocus()
{
    endEditOffsetFocus = false;
}
void CartSetInOutWindow::EditEndTime_GotFocus()
{
    endEditTimeFocus = true;
}
void CartSetInOutWindow::EditEndTime_LostFocus()
{
    endEditTimeFocus = false;
}

void CartSetInOutWindow::UpdateCart()
{
    // Fields never filled from the cart would overwrite its settings with zeros.
    if (!cart || !connected_)
        return;
    // Out is not read: while it has the focus, EditEndTime_TextChange keeps From End in step, and
    // only From End is stored.
    splitSeconds(Val(EditStartOffset), cart->startOffset, cart->startOffsetFraction);
    splitSeconds(Val(EditEndOffset), cart->endOffset, cart->endOffsetFraction);
    cart->fadeInCart = CheckBoxFadeIn->isChecked();
    // Whole numbers only: "2.9" is stored as 2, and 40000 as 32767.
    cart->fadeoutTime = NumberText::truncated(EditFadeout->text(), NumberText::int16Low, NumberText::int16High);
    // A rate below 1 would make the cart's fades never end.
    cart->fadeRate = std::max<qint64>(1, NumberText::truncated(FadeRateEditField->text(), NumberText::int16Low,
                                                               NumberText::int16High));
}

// Needed even if Save was never pressed, because DoPlay may already have written the edited fields
// into the cart. The opening values go through the fields and UpdateCart, the same path as an
// edit.
void CartSetInOutWindow::UnUpdateCart()
{
    if (!connected_)
        return;
    // Up to 15 significant digits, where fixed3 would round the restored offset to milliseconds.
    EditStartOffset->setText(NumberText::general(oldStartOffset));
    EditEndOffset->setText(NumberText::general(oldEndOffset));
    CheckBoxFadeIn->setChecked(oldFadeInCart);
    EditFadeout->setText(QString::number(oldFadeOutTime));
    FadeRateEditField->setText(QString::number(oldFadeRate));
    UpdateCart();
    if (SoundPlayer* movie = player()) {
        // The player counts in TimeScale units: at 1000 units a second, 2.5 s is position 2500.
        movie->setTime(movie->TimeScale() * oldStartOffset);
        movie->SetActiveSegment(oldStartOffset, movie->Duration());
    }
}

// Returns before any samples exist; they come back through the ready signal connected in
// ConnectHandlers. Once dataMB is filled, further calls do nothing.
void CartSetInOutWindow::SetAudioDataDisplay()
{
    const SoundPlayer* movie = player();
    // A hidden display needs no samples: an hour of sound is tens of
    // megabytes and seconds of decoding. Whoever shows it asks again.
    if (!movie || !DisplayShown() || !WaveformCanvas->dataMB.isEmpty())
        return;
    // The player gives no samples; the file is decoded for them off the GUI thread.
    peaks_->start(movie->originalFile.isEmpty() ? movie->file : movie->originalFile, blockRate);
}

bool CartSetInOutWindow::DisplayShown() const
{
    // Asks whether the canvas would show if this window did, so the answer turns on HideControls
    // and not on the window being open yet.
    return WaveformCanvas->isVisibleTo(this);
}

// The picture goes over every sample shown: a hidden display is not drawn.
void CartSetInOutWindow::RedrawDisplay()
{
    if (DisplayShown())
        WaveformCanvas->CreateNewPic();
}

// The caller must have made sure there is a cart, as BevelButtonPlay_Action does through player().
void CartSetInOutWindow::DoPlay()
{
    // Under the lock the preview plays what the cart holds.
    if (!app().preferences().prefsDisallowChanges)
        UpdateCart();
    // Settled before the first start, so both starts below fade in or neither does.
    const bool fade = cart->fadeInCart || app().preferences().prefsFadeInCart;
    const auto start = [this, fade] {
        if (!cart)
            return;
        if (fade)
            cart->PlayFadeIn();
        else
            cart->Play();
    };
    start();
    // The cart is checked again before each call, since the one before may have taken it away.
    if (cart)
        cart->StopPlaying();
    start();
}

void CartSetInOutWindow::BevelButtonPlay_Action()
{
    if (player())
        DoPlay();
}

void CartSetInOutWindow::BevelButtonPause_Action()
{
    if (cart && cart->playing)
        cart->PausePlaying();
}

void CartSetInOutWindow::BevelButtonStop_Action()
{
    if (!player())
        return;
    // Starting the cart first would apply its start options and stop what
    // other carts play on air; a stopped preview needs no start to stop.
    if (cart->playing)
        cart->StopPlaying();
    // Fetched again because StopPlaying may have cost the cart its player.
    SoundPlayer* movie = player();
    if (!movie)
        return;
    movie->Stop();
    cart->playing = false;
    cart->paused = false;
    // Rewinds to the In field as typed, saved or not; with playing now false, PreviewTimer_Action
    // holds it there.
    movie->setTime(Val(EditStartOffset) * movie->TimeScale());
}

void CartSetInOutWindow::PreviewTimer_Action()
{
    SoundPlayer* movie = player();
    if (!movie)
        return;
    const double p = movie->time() / movie->TimeScale();
    LabelCurrentSeconds->setText(App::SecondsToFractionalTimeString(p));
    WaveformCanvas->currentPlayTime = p;
    // An idle player is kept at the In field, so typing a new start moves the play position within
    // a tick. The comparison avoids seeking again 20 times a second.
    if (!cart->playing) {
        const double held = movie->TimeScale() * Val(EditStartOffset);
        if (movie->time() != held)
            movie->setTime(held);
    }
    // A repaint is enough for the moving position; RedrawDisplay would go over every sample on
    // each tick.
    WaveformCanvas->update();
}

void CartSetInOutWindow::ZoomSlider_ValueChanged()
{
    // Undoes the square from SetUpZoom. For 10 s the slider's middle, 40500, gives s = 6.36 and
    // leaves 3.64 s in view, so the upper half covers just the last 2.64 s and zooms more finely.
    const double v = ZoomSlider->value() / 1000.0;
    const double s = v > 0 ? std::sqrt(v) : 0.0;
    secondsToDisplay = duration() - s;
    // The scroll bar counts milliseconds up to the hidden part s, so start plus visible length
    // cannot pass the end. When the range shrinks below the current value, Qt pulls the value in
    // and WaveformScrollBar_ValueChanged moves the start along.
    WaveformScrollBar->setRange(0, int(NumberParser::clampToInteger(1000.0 * s, 0, std::numeric_limits<int>::max())));
    WaveformCanvas->secondsToDisplay = secondsToDisplay;
    RedrawDisplay();
}

void CartSetInOutWindow::WaveformScrollBar_ValueChanged()
{
    WaveformCanvas->startDisplayTIme = WaveformScrollBar->value() / 1000.0;
    RedrawDisplay();
}

void CartSetInOutWindow::OKButton_Action()
{
    // On a refusal nothing is stored and the window stays open with the edits still in the fields.
    if (app().RefusesChanges())
        return;
    UpdateCart();
    if (theParent)
        theParent->UpdateFadeControls();
    close();
}

void CartSetInOutWindow::CancelButton_Action()
{
    // Stopped first, so that UnUpdateCart moves the position of a preview that is no longer
    // running.
    if (cart)
        cart->StopPlaying();
    UnUpdateCart();
    close();
}
