/*
 * Drives the window that sets a cart's in and out points, mostly by filling its fields and calling
 * its button and timer handlers directly. Tests load a file into cart 2, open the editor through
 * the edit dialog, then compare fields, cart values and player time. Fields reach the cart only
 * when a handler such as Play, Stop or OK runs, so the order of typing and calling matters. The
 * last tests cover the waveform display, which is hidden for a cart with a file.
 */
#include "editors/cartsetinoutwindow.h"

#include "cart/cartclass.h"
#include "editors/editorsfixture.h"
#include "editors/setcutcanvas.h"
#include "editors/waveformpeaks.h"
#include "player/soundplayer.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>

class CartSetInOutWindowTest : public EditorsTest {
protected:
    // An editor opened from the options dialog on a cart with a file of `seconds`.
    CartSetInOutWindow& openEditor(double seconds)
    {
        CartClass& c = loaded(*rack, 2, QStringLiteral("Take"), seconds);
        return openEditorOn(c);
    }

    // Takes the same route as a user: the edit dialog opens first and its button creates the
    // editor. The cart's offsets and fade values must be set before this call, because the editor
    // fills its fields from them on opening.
    CartSetInOutWindow& openEditorOn(CartClass& c)
    {
        CartEditWindow& dialog = openDialog(c);
        dialog.SetInOutPushButton_Action();
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* editor = qobject_cast<CartSetInOutWindow*>(widget);
                editor && editor->cart == &c && !editor->property("seen").toBool()) {
                // A closed editor can stay in the top-level list until its deletion runs. The mark
                // makes a second call for the same cart skip it and return the new one.
                editor->setProperty("seen", true);
                return *editor;
            }
        ADD_FAILURE() << "no editor opened";
        // ADD_FAILURE only records the failure and carries on, and there is no editor to return a
        // reference to.
        std::abort();
    }

    // Cart 2 is the one openEditor loads; tests that pick another cart number must not use this.
    CartClass& cart() { return *rack->cart(2); }

    // Focus as the focus handlers see it, without a window system's focus.
    static void typeFocused(CartSetInOutWindow& editor, QLineEdit* field, const QString& text)
    {
        // Meant for the two out fields only: anything other than EditEndOffset gets the
        // EditEndTime handlers. The text is set between the two calls so that the change arrives
        // while the field counts as focused.
        const bool offset = field == editor.EditEndOffset;
        offset ? editor.EditEndOffset_GotFocus() : editor.EditEndTime_GotFocus();
        field->setText(text);
        offset ? editor.EditEndOffset_LostFocus() : editor.EditEndTime_LostFocus();
    }
};

// The cart stores each offset as whole seconds plus a fraction, so 12 and 0.345 show as 12.345.
// The end offset counts back from the end of the file: 100 - 3.5 gives the out time 96.500. With
// the waveform hidden, the content shrinks to a height of 164.
TEST_F(CartSetInOutWindowTest, OpensWithThePointsOfAHundredSecondFileAndShrinks)
{
    CartClass& c = loaded(*rack, 2, QStringLiteral("Long"), 100.0);
    c.startOffset = 12;
    c.startOffsetFraction = 0.345;
    c.endOffset = 3;
    c.endOffsetFraction = 0.5;
    CartSetInOutWindow& editor = openEditorOn(c);
    EXPECT_EQ(editor.EditStartOffset->text(), QStringLiteral("12.345"));
    EXPECT_EQ(editor.EditEndOffset->text(), QStringLiteral("3.500"));
    EXPECT_EQ(editor.EditEndTime->text(), QStringLiteral("96.500"));
    EXPECT_EQ(editor.LabelLength->text(), QStringLiteral("00:01:40.000"));
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Set Cart In Out"));
    EXPECT_FALSE(editor.WaveformCanvas->isVisibleTo(&editor));
    EXPECT_FALSE(editor.WaveformScrollBar->isVisibleTo(&editor));
    EXPECT_FALSE(editor.MouseHintLabel->isVisibleTo(&editor));
    EXPECT_FALSE(editor.ZoomSlider->isVisibleTo(&editor));
    EXPECT_EQ(editor.EditStartOffset->parentWidget()->height(), 164);
    EXPECT_EQ(editor.EditStartOffset->y(), 48);
    EXPECT_EQ(editor.OKButton->y(), 124);
    EXPECT_EQ(editor.WaveformCanvas->secondsToDisplay, 100.0);
    EXPECT_EQ(editor.WaveformScrollBar->maximum(), 0);
    EXPECT_EQ(editor.ZoomSlider->maximum(), 9801000);
}

TEST_F(CartSetInOutWindowTest, OpensWhereTheWindowSystemPutsAnyNewWindow)
{
    // A plain window of the shrunk editor's size is placed by the window system first. It stays
    // shown while the editor opens, so equal corners mean that the editor asked for no place of
    // its own.
    QWidget plain;
    plain.resize(600, 164);
    plain.show();
    CartSetInOutWindow& editor = openEditor(20.0);
    EXPECT_EQ(editor.geometry().topLeft(), plain.geometry().topLeft()) << "the editor gives itself no position";
}

TEST_F(CartSetInOutWindowTest, TheOutFieldsFollowEachOtherOnlyFromTheFocusedOne)
{
    CartSetInOutWindow& editor = openEditor(10.0);
    // Each out field is the file length minus the other: 10 - 7.25 = 2.75. Typing 12 or 15 would
    // give -2 or -5, and the partner stops at 0.000 instead.
    typeFocused(editor, editor.EditEndOffset, QStringLiteral("7.25"));
    EXPECT_EQ(editor.EditEndTime->text(), QStringLiteral("2.750"));
    typeFocused(editor, editor.EditEndTime, QStringLiteral("12"));
    EXPECT_EQ(editor.EditEndOffset->text(), QStringLiteral("0.000"));
    typeFocused(editor, editor.EditEndOffset, QStringLiteral("15"));
    EXPECT_EQ(editor.EditEndTime->text(), QStringLiteral("0.000"));
    // No focus handler runs here, so the partner keeps 0.000 rather than moving to 9.000.
    editor.EditEndOffset->setText(QStringLiteral("1"));
    EXPECT_EQ(editor.EditEndTime->text(), QStringLiteral("0.000")) << "an unfocused field moves no partner";
}

TEST_F(CartSetInOutWindowTest, AFromEndBeyondTheFileShowsANegativeOut)
{
    CartClass& c = loaded(*rack, 2, QStringLiteral("Short"), 10.0);
    // Opening does not stop at zero as typing does: 10 - 15 is shown as -5.000, so a stored offset
    // that is too long stays visible.
    c.endOffset = 15;
    EXPECT_EQ(openEditorOn(c).EditEndTime->text(), QStringLiteral("-5.000"));
}

TEST_F(CartSetInOutWindowTest, PlayWritesTheFieldsThenStartsStopsAndStarts)
{
    CartSetInOutWindow& editor = openEditor(10.0);
    struct PlayCase {
        const char* name;
        QString in, fromEnd, rate;
        qint64 start, end, fadeRate;
        double startFraction, endFraction;
    };
    // Offsets split toward zero, with the sign on both parts: -1.5 becomes -1 and -0.5. The fade
    // rate drops its fraction, 7.9 to 7, and a blank one becomes 1.
    const PlayCase cases[] = {
        {"1.5 and 2.25", "1.5", "2.25", "7.9", 1, 2, 7, 0.5, 0.25},
        {"negative in", "-1.5", "0", "", -1, 0, 1, -0.5, 0.0},
    };
    for (const PlayCase& p : cases) {
        editor.EditStartOffset->setText(p.in);
        editor.EditEndOffset->setText(p.fromEnd);
        editor.FadeRateEditField->setText(p.rate);
        editor.BevelButtonPlay_Action();
        EXPECT_EQ(cart().startOffset, p.start) << p.name;
        EXPECT_DOUBLE_EQ(cart().startOffsetFraction, p.startFraction) << p.name;
        EXPECT_EQ(cart().endOffset, p.end) << p.name;
        EXPECT_DOUBLE_EQ(cart().endOffsetFraction, p.endFraction) << p.name;
        EXPECT_EQ(cart().fadeRate, p.fadeRate) << p.name;
        EXPECT_TRUE(cart().playing) << p.name;
        // Without this stop, the playing check of the next case could pass on playback left over
        // from this one.
        editor.BevelButtonStop_Action();
    }
}

TEST_F(CartSetInOutWindowTest, StopNeverStartsTheCartAndHoldsItAtTheInPoint)
{
    CartClass& other = loaded(*rack, 5, QStringLiteral("On Air"));
    other.Play();
    CartSetInOutWindow& editor = openEditor(10.0);
    // These flags would make a start of cart 2 end the other cart, so even a brief start inside
    // Stop would show up as cart 5 no longer playing.
    cart().abort = true;
    cart().cartStartAbortsOthers = true;
    editor.EditStartOffset->setText(QStringLiteral("4.5"));
    editor.BevelButtonStop_Action();
    EXPECT_TRUE(other.playing) << "Stop must not start the cart and abort what is on air";
    EXPECT_FALSE(cart().playing);
    EXPECT_DOUBLE_EQ(cart().m->time(), 4.5);
    editor.EditStartOffset->setText(QStringLiteral("2"));
    // While the cart is stopped, a timer tick moves the player to the in point now in the field,
    // from 4.5 to 2.0, without another press of Stop.
    editor.PreviewTimer_Action();
    EXPECT_DOUBLE_EQ(cart().m->time(), 2.0);
    // The label is read after a further tick, when the player already stands at 2.0.
    editor.PreviewTimer_Action();
    EXPECT_EQ(editor.LabelCurrentSeconds->text(), QStringLiteral("00:00:02.000"));
}

TEST_F(CartSetInOutWindowTest, PauseActsOnlyWhileTheCartPlays)
{
    CartSetInOutWindow& editor = openEditor(10.0);
    // The cart is stopped, so this press must leave no pause behind; once it plays, presses switch
    // the pause on and off.
    editor.BevelButtonPause_Action();
    EXPECT_FALSE(cart().paused);
    editor.BevelButtonPlay_Action();
    editor.BevelButtonPause_Action();
    EXPECT_TRUE(cart().paused);
    editor.BevelButtonPause_Action();
    EXPECT_FALSE(cart().paused);
}

TEST_F(CartSetInOutWindowTest, CancelPutsBackTheValuesOfTheOpening)
{
    CartClass& c = loaded(*rack, 2, QStringLiteral("Undo"), 10.0);
    c.startOffset = 1;
    c.startOffsetFraction = 0.25;
    c.endOffset = 2;
    c.fadeRate = 5;
    c.fadeoutTime = 3;
    CartSetInOutWindow& editor = openEditorOn(c);
    editor.EditStartOffset->setText(QStringLiteral("6"));
    editor.FadeRateEditField->setText(QStringLiteral("40"));
    editor.CheckBoxFadeIn->setChecked(true);
    // Play writes the typed values into the cart, so Cancel has real changes to undo. The
    // assertion below makes sure of that before the restored values are checked.
    editor.BevelButtonPlay_Action();
    ASSERT_EQ(c.startOffset, 6);
    editor.CancelButton_Action();
    EXPECT_FALSE(c.playing);
    EXPECT_EQ(c.startOffset, 1);
    EXPECT_DOUBLE_EQ(c.startOffsetFraction, 0.25);
    EXPECT_EQ(c.endOffset, 2);
    EXPECT_EQ(c.fadeRate, 5);
    EXPECT_EQ(c.fadeoutTime, 3);
    EXPECT_FALSE(c.fadeInCart);
    // Cancel also moves the player back to the restored in point, 1 + 0.25.
    EXPECT_DOUBLE_EQ(c.m->time(), 1.25);
}

TEST_F(CartSetInOutWindowTest, SaveRefreshesTheDialogsFadeFieldsAndSurvivesAClosedDialog)
{
    CartSetInOutWindow& editor = openEditor(10.0);
    CartEditWindow* dialog = CartEditWindow::Current();
    // A differing value typed in the dialog shows that saving the editor overwrites the dialog's
    // field, not just the cart.
    dialog->FadeRateEditField->setText(QStringLiteral("99"));
    editor.FadeRateEditField->setText(QStringLiteral("12"));
    editor.EditFadeout->setText(QStringLiteral("4"));
    editor.CheckBoxFadeIn->setChecked(true);
    editor.OKButton_Action();
    EXPECT_EQ(dialog->FadeRateEditField->text(), QStringLiteral("12"));
    EXPECT_EQ(dialog->EditFadeout->text(), QStringLiteral("4"));
    EXPECT_TRUE(dialog->CheckBoxFadeIn->isChecked());

    CartSetInOutWindow& second = openEditorOn(cart());
    // The dialog that opened the second editor is closed and its pending deletion carried out
    // before the editor saves. OK must therefore reach the cart without relying on that dialog.
    CartEditWindow::Current()->CancelButton_Action();
    releaseClosed();
    second.FadeRateEditField->setText(QStringLiteral("3"));
    second.OKButton_Action();
    EXPECT_EQ(cart().fadeRate, 3);
    releaseClosed();
}

TEST_F(CartSetInOutWindowTest, ACartWithoutAPlayerKeepsTheDesignedWindowAndIsNeverOverwritten)
{
    // Nothing was loaded into this cart, so it has no player. The fields stay blank and the
    // content keeps its full height of 464, with the waveform shown. The handlers must do nothing,
    // and OK must not replace the stored 6 and 2 with values read from blank fields.
    CartClass& empty = cart();
    empty.fadeRate = 6;
    empty.startOffset = 2;
    CartSetInOutWindow& editor = openEditorOn(empty);
    EXPECT_EQ(editor.EditStartOffset->parentWidget()->height(), 464);
    EXPECT_TRUE(editor.WaveformCanvas->isVisibleTo(&editor));
    EXPECT_EQ(editor.EditStartOffset->text(), QString());
    EXPECT_EQ(editor.LabelLength->text(), QStringLiteral("-"));
    editor.BevelButtonPlay_Action();
    editor.BevelButtonStop_Action();
    editor.BevelButtonPause_Action();
    editor.PreviewTimer_Action();
    EXPECT_FALSE(empty.playing);
    editor.OKButton_Action();
    EXPECT_EQ(empty.fadeRate, 6);
    EXPECT_EQ(empty.startOffset, 2);
}

// An hour of sound is tens of megabytes of samples and seconds of decoding,
// and each picture goes over every sample shown.
TEST_F(CartSetInOutWindowTest, TheHiddenDisplayIsNeitherDecodedNorDrawnWhileTheFieldsAreTyped)
{
    CartSetInOutWindow& editor = openEditor(2.0);
    ASSERT_FALSE(editor.WaveformCanvas->isVisibleTo(&editor));
    // The test of the shown display has its samples after this same call, so an empty block here
    // means that no decoding was requested, not that it is still under way.
    editor.peaks().finish();
    EXPECT_TRUE(editor.WaveformCanvas->dataMB.isEmpty()) << "the file was decoded for a hidden display";
    for (QLineEdit* field : {editor.EditStartOffset, editor.EditEndTime, editor.EditEndOffset})
        field->setText(QStringLiteral("1.25"));
    editor.ZoomSlider->setValue(500);
    editor.peaks().finish();
    EXPECT_TRUE(editor.WaveformCanvas->dataMB.isEmpty());
    EXPECT_TRUE(editor.WaveformCanvas->thePic.isNull()) << "the hidden display was drawn";
}

TEST_F(CartSetInOutWindowTest, AShownDisplayGetsTheDecodedSamplesOfTheFile)
{
    CartSetInOutWindow& editor = openEditor(2.0);
    editor.WaveformCanvas->show();
    // The editor opened with its display hidden and loaded no samples, so showing the canvas has
    // to be followed by this request.
    editor.SetAudioDataDisplay();
    editor.peaks().finish();
    // One byte per sample at 11025 samples a second makes 22050 bytes for two seconds, give or
    // take 64.
    EXPECT_NEAR(double(editor.WaveformCanvas->dataMB.size()), 2.0 * 11025, 64.0);
    EXPECT_DOUBLE_EQ(editor.WaveformCanvas->recordingSeconds, 2.0);
    EXPECT_GT(editor.WaveformCanvas->samplesPerSecond, 0.0) << "the picture was built from the samples";
    const QByteArray& block = editor.WaveformCanvas->dataMB;
    // The bytes are unsigned with silence at 128, but char may be signed: 200 would then compare
    // as -56 and rank below silence.
    const auto [low, high] = std::minmax_element(block.begin(), block.end(),
                                                 [](char a, char b) { return quint8(a) < quint8(b); });
    // -20 dB is a tenth of full scale, about 13 of 128 steps. Asking for 6 passes a sine at
    // roughly half that swing but not a flat line.
    EXPECT_LT(quint8(*low), 128 - 6) << "a -20 dB sine swings about 13 steps each way";
    EXPECT_GT(quint8(*high), 128 + 6);
}
