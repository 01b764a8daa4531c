/*
 * Drives the cart options dialog as a user would: a test opens it on a cart, types or clicks, and
 * ends it with OK, Cancel, Clear or the close box. Values go from the cart to the fields on
 * opening and back on OK, so the tests look at the cart after saving and at the fields after
 * reopening. The open dialog is reached through CartEditWindow::Current(), and a closed one is
 * gone after releaseClosed(). Prepared answers stand in for the colour, file and confirmation
 * prompts.
 */
#include "editors/carteditwindow.h"

#include "cart/cartclass.h"
#include "editors/editorsfixture.h"
#include "editors/swatchcanvas.h"
#include "player/outputdevices.h"
#include "player/soundplayer.h"
#include "support/fakemidiinput.h"
#include "support/soundlessfiles.h"
#include "triggers/midiinputstream.h"
#include "triggers/midiswitch.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace {

// A number field typed, saved, and shown again when the dialog reopens.
struct FieldCase {
    const char* name;
    // The object name of the line edit, by which the test finds it in the dialog.
    const char* field;
    QString typed;
    // A pointer to member, so one loop can check a different cart field in each row.
    qint64 CartClass::*setting;
    // The number in the cart is often not the typed one. A note is stored with 1000 added, so 60
    // becomes 1060, and an empty field becomes -999. A channel is stored one lower, so 16 becomes
    // 15, and 0 or nothing becomes -1.
    qint64 stored;
    // Differs from the typed text where storing truncated or clamped it. Note 40000 ends at the
    // Int16 limit 32767 and comes back as 32767 - 1000 = 31767; a channel stored below 0 comes
    // back empty.
    QString reopened;
};

// The rate is stored as (1 - rate) * 65536, so 0.5 gives 32768 and 1.5 gives -32768. 0.9 gives
// 6553.6, cut to 6553, which reads back as 0.90001. The repeat period is stored in seconds:
// 10:00:00 is 36000, is limited to 32767 and shows as 09:06:07.
const FieldCase fieldCases[] = {
    {"note 60", "CartEditMIDI", "60", &CartClass::MidiNote, 1060, "60"},
    {"note 60.9", "CartEditMIDI", "60.9", &CartClass::MidiNote, 1060, "60"},
    {"note x", "CartEditMIDI", "x", &CartClass::MidiNote, 1000, "0"},
    {"note 0", "CartEditMIDI", "0", &CartClass::MidiNote, 1000, "0"},
    {"note empty", "CartEditMIDI", "", &CartClass::MidiNote, -999, ""},
    {"note beyond Int16", "CartEditMIDI", "40000", &CartClass::MidiNote, 32767, "31767"},
    {"channel 1", "CartEditMIDIChannel", "1", &CartClass::MidiNoteChannel, 0, "1"},
    {"channel 16", "CartEditMIDIChannel", "16", &CartClass::MidiNoteChannel, 15, "16"},
    {"channel 0", "CartEditMIDIChannel", "0", &CartClass::MidiNoteChannel, -1, ""},
    {"channel empty", "CartEditMIDIChannel", "", &CartClass::MidiNoteChannel, -1, ""},
    {"channel -5", "CartEditMIDIChannel", "-5", &CartClass::MidiNoteChannel, -6, ""},
    {"fade rate 7.9", "FadeRateEditField", "7.9", &CartClass::fadeRate, 7, "7"},
    {"fade rate 0 raised to 1", "FadeRateEditField", "0", &CartClass::fadeRate, 1, "1"},
    {"fade rate -3 raised to 1", "FadeRateEditField", "-3", &CartClass::fadeRate, 1, "1"},
    {"fade rate beyond Int16", "FadeRateEditField", "99999", &CartClass::fadeRate, 32767, "32767"},
    {"fadeout 12", "EditFadeout", "12", &CartClass::fadeoutTime, 12, "12"},
    {"rate 1", "EditRate", "1", &CartClass::rateValue, 0, "1"},
    {"rate 0.5", "EditRate", "0.5", &CartClass::rateValue, 32768, "0.5"},
    {"rate 0.75", "EditRate", "0.75", &CartClass::rateValue, 16384, "0.75"},
    {"rate 1.5", "EditRate", "1.5", &CartClass::rateValue, -32768, "1.5"},
    {"rate 2", "EditRate", "2", &CartClass::rateValue, -65536, "2"},
    {"rate 0.9", "EditRate", "0.9", &CartClass::rateValue, 6553, "0.90001"},
    {"rate empty", "EditRate", "", &CartClass::rateValue, 65536, "0"},
    {"rate beyond Int32", "EditRate", "1e9", &CartClass::rateValue, -2147483648LL, "32769"},
    {"pitch 3", "EditPitch", "3", &CartClass::pitchValue, 3, "3"},
    {"repeat 90", "EditRepeat", "90", &CartClass::repeatPeriod, 90, "00:01:30"},
    {"repeat 1:30", "EditRepeat", "1:30", &CartClass::repeatPeriod, 90, "00:01:30"},
    {"repeat 1:00:00", "EditRepeat", "1:00:00", &CartClass::repeatPeriod, 3600, "01:00:00"},
    {"repeat empty", "EditRepeat", "", &CartClass::repeatPeriod, 0, "00:00:00"},
    {"repeat beyond Int16", "EditRepeat", "10:00:00", &CartClass::repeatPeriod, 32767, "09:06:07"},
    {"left 3", "EditLeftChannel", "3", &CartClass::leftCh, 3, "3"},
    {"left empty", "EditLeftChannel", "", &CartClass::leftCh, 0, ""},
    {"right 0", "EditRightChannel", "0", &CartClass::rightCh, 0, ""},
    {"right 4", "EditRightChannel", "4", &CartClass::rightCh, 4, "4"},
};

// Runs parallel to checkBoxSettings: entry i here is the box for setting i there. The loops take
// their length from this array and index both, so a new box needs an entry at the same place in
// each. The names don't always match; DisableCheckBox belongs to oneShot.
const char* const checkBoxNames[] = {
    "AbortCheckBox",          "LockVolumeCheckBox",  "CheckClickRestarts",
    "LoopCheckBox",           "DisableCheckBox",     "PlayBackwardsCheck",
    "ClickStartAbortsOthers", "ClickPausesPlayback", "FadeoutCartOnClickCheckbox",
    "CheckQueuePlayback",     "CheckBoxFadeIn",      "CheckBoxReloadSoundFile",
    "CheckBoxDontMarkPlayed", "CheckBoxBoldText",
};

bool CartClass::*const checkBoxSettings[] = {
    &CartClass::abort,
    &CartClass::lockVolume,
    &CartClass::clickRestartsPlayback,
    &CartClass::looping,
    &CartClass::oneShot,
    &CartClass::playBackwards,
    &CartClass::cartStartAbortsOthers,
    &CartClass::clickPausesPlayback,
    &CartClass::fadeoutCartOnClick,
    &CartClass::queueCartPlayback,
    &CartClass::fadeInCart,
    &CartClass::reloadSoundFileOnPlay,
    &CartClass::dontMarkAsPlayed,
    &CartClass::boldText,
};

// Finds a control by its type and object name together. A wrong name or type gives nullptr, which
// is why the loops assert before they use the result.
template <typename Control> Control* control(CartEditWindow& dialog, const char* name)
{
    return dialog.findChild<Control*>(QString::fromLatin1(name));
}

} // namespace

// Adds the one cart that most of these cases edit, and a save that also gets rid of the closed
// dialog.
class CartEditWindowTest : public EditorsTest {
protected:
    CartClass& cart() { return *rack->cart(3); }

    // The dialog is destroyed by the time this returns, so its reference must not be used
    // afterwards. Tests that need the dialog after OK call OKButton_Action themselves.
    void save(CartEditWindow& dialog)
    {
        dialog.OKButton_Action();
        releaseClosed();
    }
};

TEST_F(CartEditWindowTest, EveryNumberFieldStoresItsEncodingAndShowsItAgain)
{
    for (const FieldCase& c : fieldCases) {
        CartEditWindow& dialog = openDialog(cart());
        QLineEdit* field = control<QLineEdit>(dialog, c.field);
        ASSERT_NE(field, nullptr) << c.name;
        field->setText(c.typed);
        save(dialog);
        EXPECT_EQ(cart().*c.setting, c.stored) << c.name;
        // A second dialog is opened on the same cart, so the text comes from the stored number and
        // not from what was typed.
        EXPECT_EQ(control<QLineEdit>(openDialog(cart()), c.field)->text(), c.reopened) << c.name;
        // Cancel ends the second dialog without writing, so the next row starts from what the save
        // stored.
        CartEditWindow::Current()->CancelButton_Action();
        releaseClosed();
    }
}

TEST_F(CartEditWindowTest, UnsetNoteAndChannelOpenAsEmptyFields)
{
    // Two stored values mean "no note": -999, which an empty field saves, and 0, which Clear
    // leaves behind. Note 0 itself is stored as 1000 and is not mixed up with them. Saving the
    // empty field turns either value into -999.
    for (qint64 note : {-999, 0}) {
        cart().MidiNote = note;
        cart().MidiNoteChannel = -1;
        CartEditWindow& dialog = openDialog(cart());
        EXPECT_EQ(dialog.CartEditMIDI->text(), QString()) << note;
        EXPECT_EQ(dialog.CartEditMIDIChannel->text(), QString()) << note;
        save(dialog);
        EXPECT_EQ(cart().MidiNote, -999) << note;
    }
}

TEST_F(CartEditWindowTest, TextsSwitchesColoursAndDeviceGoBothWays)
{
    application->setOutputDevices(new OutputDevices(application.get()));
    // Entry 0 is an empty placeholder, so four names go with a count of three. "Booth" appears
    // twice to show which of two equal names is selected.
    application->outputDevices()->outputComponentNames = {QString(), "Desk", "Booth", "Booth"};
    application->outputDevices()->numOutputComponents = 3;
    CartClass& c = cart();
    c.title = QStringLiteral("Jingle");
    c.hotkey = QStringLiteral("a");
    c.soundOutputDevice = QStringLiteral("Booth");
    c.buttonColor = QColor(10, 20, 30);
    c.textColor = QColor(1, 2, 3);
    // Alternating values make a box that is wired to its neighbour's setting show up as a wrong
    // state.
    for (size_t i = 0; i < std::size(checkBoxNames); ++i)
        c.*checkBoxSettings[i] = i % 2 == 0;

    CartEditWindow& dialog = openDialog(c);
    EXPECT_EQ(dialog.TitleEditField->text(), QStringLiteral("Jingle"));
    EXPECT_EQ(dialog.HotkeyEditField->text(), QStringLiteral("a"));
    // The three devices and the default row ahead of them.
    EXPECT_EQ(dialog.PopupSoundOutputDevice->count(), 4);
    EXPECT_EQ(dialog.PopupSoundOutputDevice->itemText(0), QStringLiteral("Default Sound Output Device"));
    EXPECT_EQ(dialog.PopupSoundOutputDevice->currentIndex(), 2) << "the first equal name wins";
    EXPECT_EQ(dialog.ButtonColorCanvas->color(), QColor(10, 20, 30));
    EXPECT_EQ(dialog.TextColorCanvas->color(), QColor(1, 2, 3));
    for (size_t i = 0; i < std::size(checkBoxNames); ++i) {
        QCheckBox* box = control<QCheckBox>(dialog, checkBoxNames[i]);
        ASSERT_NE(box, nullptr) << checkBoxNames[i];
        EXPECT_EQ(box->isChecked(), i % 2 == 0) << checkBoxNames[i];
        // Each box is flipped, so after saving every setting must differ from its starting value.
        box->setChecked(i % 2 != 0);
    }
    dialog.TitleEditField->setText(QStringLiteral("Bed"));
    dialog.HotkeyEditField->setText(QStringLiteral("B"));
    dialog.PopupSoundOutputDevice->setCurrentIndex(1);
    colors.answer = QColor(200, 0, 0);
    dialog.SetButtonColorPushButton_Action();
    // Without an answer the picker counts as cancelled, so the text colour must survive the second
    // prompt.
    colors.answer.reset();
    dialog.SetTextColorPushButton_Action();
    EXPECT_EQ(colors.prompts, QStringList({"Select color", "Select color"}));
    save(dialog);

    EXPECT_EQ(c.title, QStringLiteral("Bed"));
    EXPECT_EQ(c.hotkey, QStringLiteral("B")) << "hot keys keep their case";
    EXPECT_EQ(c.soundOutputDevice, QStringLiteral("Desk"));
    EXPECT_EQ(c.buttonColor, QColor(200, 0, 0));
    EXPECT_EQ(c.textColor, QColor(1, 2, 3)) << "a cancelled picker keeps the colour";
    for (size_t i = 0; i < std::size(checkBoxNames); ++i)
        EXPECT_EQ(c.*checkBoxSettings[i], i % 2 != 0) << checkBoxNames[i];

    CartEditWindow& again = openDialog(c);
    again.PopupSoundOutputDevice->setCurrentIndex(0);
    save(again);
    EXPECT_EQ(c.soundOutputDevice, QString()) << "row 0 is the default device";
}

TEST_F(CartEditWindowTest, OkKeepsAStoredDeviceThatIsAbsentAndItIsOfferedWhenItComes)
{
    auto* devices = new OutputDevices(application.get());
    devices->outputComponentNames = {QString(), "Desk"};
    devices->outputComponentUIDs = {QString(), "desk"};
    devices->numOutputComponents = 1;
    application->setOutputDevices(devices);
    CartClass& c = cart();
    c.soundOutputDevice = QStringLiteral("Studio-B");

    CartEditWindow& dialog = openDialog(c);
    // A missing device gets a row of its own, marked as not available. The mark is only display:
    // the save below stores the plain name.
    EXPECT_EQ(dialog.PopupSoundOutputDevice->currentText(), QStringLiteral("Studio-B (not available)"));
    dialog.TitleEditField->setText(QStringLiteral("Bed"));
    save(dialog);
    EXPECT_EQ(c.title, QStringLiteral("Bed"));
    EXPECT_EQ(c.soundOutputDevice, QStringLiteral("Studio-B")) << "an unrelated OK keeps the device";

    CartEditWindow& again = openDialog(c);
    devices->outputComponentNames << QStringLiteral("Studio-B");
    devices->outputComponentUIDs << QStringLiteral("studio_b");
    devices->numOutputComponents = 2;
    // The names and the count are updated first, because the open dialog refreshes its list on
    // this signal. The list is then default, Desk, Studio-B, which puts the stored device at row
    // 2.
    emit devices->outputComponentsChanged();
    EXPECT_EQ(again.PopupSoundOutputDevice->currentIndex(), 2) << "the device came while the dialog was open";
    again.PopupSoundOutputDevice->setCurrentIndex(1);
    save(again);
    EXPECT_EQ(c.soundOutputDevice, QStringLiteral("Desk"));
}

TEST_F(CartEditWindowTest, CancelAndTheCloseBoxLeaveTheCartAsItWas)
{
    cart().title = QStringLiteral("Kept");
    for (bool closeBox : {false, true}) {
        CartEditWindow& dialog = openDialog(cart());
        // QPointer turns null when its object is destroyed, so it can be asked after
        // releaseClosed(), when the plain reference is no longer valid.
        const QPointer<CartEditWindow> watched(&dialog);
        EXPECT_TRUE(application->cartEditorWindowOpen());
        dialog.TitleEditField->setText(QStringLiteral("Lost"));
        dialog.FadeRateEditField->setText(QStringLiteral("50"));
        if (closeBox)
            dialog.close();
        else
            dialog.CancelButton_Action();
        releaseClosed();
        EXPECT_EQ(cart().title, QStringLiteral("Kept")) << closeBox;
        // 50 was typed into the field, but the cart still has the rate it started with.
        EXPECT_EQ(cart().fadeRate, 1) << closeBox;
        EXPECT_FALSE(application->cartEditorWindowOpen()) << closeBox;
        EXPECT_EQ(CartEditWindow::Current(), nullptr) << closeBox;
        EXPECT_TRUE(watched.isNull()) << closeBox << ": the closed dialog is destroyed";
    }
}

TEST_F(CartEditWindowTest, OpensAtTheRememberedPositionRaisedIntoReachAndStoresItOnClose)
{
    application->setPreference(&Preferences::prefsCartOptionsXpos, -20);
    application->setPreference(&Preferences::prefsCartOptionsYpos, 10);
    CartEditWindow& dialog = openDialog(cart());
    // Opening corrects a position that is too small and writes it back to the preferences at once:
    // -20 becomes 0 and 10 becomes 35.
    EXPECT_EQ(application->preferences().prefsCartOptionsXpos, 0);
    EXPECT_EQ(application->preferences().prefsCartOptionsYpos, 35);
    EXPECT_EQ(dialog.geometry().topLeft(), QPoint(0, 35));
    dialog.setGeometry(QRect(QPoint(60, 70), dialog.size()));
    dialog.close();
    releaseClosed();
    // Closing without saving the cart still stores where the dialog stood.
    EXPECT_EQ(application->preferences().prefsCartOptionsXpos, 60);
    EXPECT_EQ(application->preferences().prefsCartOptionsYpos, 70);

    // A position too far out is handled differently from one that is too small: the dialog is
    // moved onto the main screen, but the preference keeps its 50000.
    application->setPreference(&Preferences::prefsCartOptionsXpos, 50000);
    application->setPreference(&Preferences::prefsCartOptionsYpos, 40000);
    CartEditWindow& far = openDialog(cart());
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().intersects(far.geometry()))
        << "a position beyond every screen opens on the main screen";
    EXPECT_EQ(application->preferences().prefsCartOptionsXpos, 50000) << "the remembered position is kept";
}

TEST_F(CartEditWindowTest, SaveReopensTheFileKeepsTheTypedTitleAndTellsTheRemoteClientOnce)
{
    CartClass& c = loaded(*rack, 3, QStringLiteral("Song"));
    CartEditWindow& dialog = openDialog(c);
    EXPECT_EQ(dialog.FilenameStaticText->text(), c.file);
    dialog.TitleEditField->setText(QStringLiteral("Typed"));
    const QPointer<CartEditWindow> watched(&dialog);
    save(dialog);
    EXPECT_TRUE(watched.isNull()) << "Save closes the dialog";
    // Saving an otherwise unchanged cart leaves it with a player, and the title from the field
    // wins over the one it was loaded with.
    EXPECT_EQ(c.title, QStringLiteral("Typed"));
    EXPECT_TRUE(c.hasPlayer());
}

TEST_F(CartEditWindowTest, ChoosingAFileShowsItAndTheCartTakesItOnSave)
{
    const QString chosen = sound(QStringLiteral("Chosen.wav"), 2.0);
    CartEditWindow& dialog = openDialog(cart());
    EXPECT_EQ(dialog.FilenameStaticText->text(), QStringLiteral("-"));
    // An empty path is what a cancelled chooser returns.
    files.openAnswer = QString();
    dialog.SelectSoundFileButton_Action();
    EXPECT_EQ(dialog.fileSpec, QString()) << "a cancelled chooser changes nothing";
    files.openAnswer = chosen;
    dialog.SelectSoundFileButton_Action();
    // A chosen file also fills the title field with its file name, extension included. Both stay
    // in the dialog until Save.
    EXPECT_EQ(dialog.TitleEditField->text(), QStringLiteral("Chosen.wav"));
    EXPECT_EQ(dialog.FilenameStaticText->text(), chosen);
    EXPECT_EQ(cart().file, QString()) << "nothing reaches the cart before Save";
    save(dialog);
    EXPECT_EQ(cart().file, chosen);
    EXPECT_TRUE(cart().hasPlayer());
    EXPECT_EQ(cart().title, QStringLiteral("Chosen.wav"));
}

TEST_F(CartEditWindowTest, AChosenFileWithoutSoundIsRefusedAsADropOfItWouldBe)
{
    CartClass& c = loaded(*rack, 3, QStringLiteral("Kept"));
    const QString file = c.file;
    const QStringList names = soundlessFileNames();
    const QStringList chosen = writeSoundlessFiles(home() + QStringLiteral("/chosen"));
    // The names and the written files are matched by index, so both lists must keep the same
    // order.
    for (int k = 0; k < chosen.size(); ++k) {
        const std::string name = names[k].toStdString();
        CartEditWindow& dialog = openDialog(c);
        // Messages pile up over the loop; clearing them lets each pass compare against its own
        // single message.
        messages.shown.clear();
        files.openAnswer = chosen[k];
        dialog.SelectSoundFileButton_Action();
        EXPECT_EQ(messages.shown, QStringList{names[k] + QStringLiteral(" is not a sound file that can be played.")}) << name;
        EXPECT_EQ(dialog.FilenameStaticText->text(), file) << name;
        EXPECT_EQ(dialog.TitleEditField->text(), QStringLiteral("Kept")) << name;
        // Saving after the refusal shows that the rejected path was not kept: the cart still has
        // its earlier file and a player.
        save(dialog);
        EXPECT_EQ(c.file, file) << name;
        EXPECT_TRUE(c.hasPlayer()) << name;
    }
}

TEST_F(CartEditWindowTest, SavingAPlayingCartStopsItBeforeItsPlayerIsReplaced)
{
    CartClass& c = loaded(*rack, 3, QStringLiteral("On Air"));
    // The dialog opens before playback starts, so OK meets a cart that began playing in the
    // meantime.
    CartEditWindow& dialog = openDialog(c);
    c.Play();
    ASSERT_TRUE(c.playing);
    // OK is called directly and the cart is checked before the closed dialog is released, so the
    // stop must have happened within OK.
    dialog.OKButton_Action();
    EXPECT_FALSE(c.playing);
    EXPECT_FALSE(c.paused);
    EXPECT_TRUE(c.hasPlayer());
    releaseClosed();
}

TEST_F(CartEditWindowTest, ClearAsksThenEmptiesTheCartAndSendsNoCartLine)
{
    CartClass& c = loaded(*rack, 3, QStringLiteral("Gone"));
    c.MidiNote = 1060;
    c.MidiNoteChannel = 4;
    c.fadeRate = 9;
    // The first Clear is answered with Cancel, to show that the question comes before any change
    // and that the dialog stays open.
    confirmation.answer = EditingConfirmation::Answer::Cancel;
    CartEditWindow& dialog = openDialog(c);
    dialog.ClearButton_Action();
    ASSERT_EQ(confirmation.questions.size(), 1);
    EXPECT_EQ(confirmation.questions[0].message, QStringLiteral("Do you want to clear the contents of this cart?"));
    EXPECT_EQ(confirmation.questions[0].explanation, QStringLiteral("You will not be able to undo it. "));
    EXPECT_EQ(confirmation.questions[0].actionCaption, QStringLiteral("Clear"));
    EXPECT_TRUE(confirmation.questions[0].caution);
    EXPECT_EQ(c.title, QStringLiteral("Gone")) << "a cancelled question changes nothing";
    EXPECT_EQ(CartEditWindow::Current(), &dialog);

    confirmation.answer = EditingConfirmation::Answer::Action;
    dialog.ClearButton_Action();
    releaseClosed();
    EXPECT_EQ(c.file, QString());
    EXPECT_EQ(c.title, QString());
    EXPECT_FALSE(c.m);
    // Clear leaves 0 and not the -999 of an empty field; both open as an empty note, as the
    // reopened dialog shows.
    EXPECT_EQ(c.MidiNote, 0);
    EXPECT_EQ(c.fadeRate, 1);
    EXPECT_EQ(c.MidiNoteChannel, 4) << "the channel stays with the slot";
    EXPECT_EQ(CartEditWindow::Current(), nullptr);
    EXPECT_FALSE(application->cartEditorWindowOpen());

    CartEditWindow& reopened = openDialog(c);
    EXPECT_EQ(reopened.CartEditMIDI->text(), QString());
    // The kept channel 4 counts from 0, so the field shows 5.
    EXPECT_EQ(reopened.CartEditMIDIChannel->text(), QStringLiteral("5"));
}

TEST_F(CartEditWindowTest, TheSettingsLockRefusesSaveAndClear)
{
    cart().title = QStringLiteral("Locked");
    CartEditWindow& dialog = openDialog(cart());
    // The lock is set with the dialog already open, so the refusal has to come from the OK and
    // Clear actions themselves.
    application->setPreference(&Preferences::prefsDisallowChanges, true);
    dialog.TitleEditField->setText(QStringLiteral("Changed"));
    dialog.OKButton_Action();
    dialog.ClearButton_Action();
    EXPECT_EQ(cart().title, QStringLiteral("Locked"));
    // One message for each refused action. Clear is refused before its confirmation question is
    // asked.
    EXPECT_EQ(messages.shown.size(), 2);
    EXPECT_TRUE(confirmation.questions.isEmpty());
    EXPECT_EQ(CartEditWindow::Current(), &dialog) << "the dialog stays open";
}

TEST_F(CartEditWindowTest, TheLockedCartOpensNoDialogButTheNoChangesMessage)
{
    // Connects the dialog to the carts' own mouse handling; the clicks below go to the cart and
    // not to the dialog class.
    CartEditWindow::install();
    CartClass& c = cart();
    QMouseEvent rightClick(QEvent::MouseButtonPress, QPointF(20, 20), c.mapToGlobal(QPointF(20, 20)), Qt::RightButton,
                           Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&c, &rightClick);
    ASSERT_NE(CartEditWindow::Current(), nullptr) << "a contextual click opens the dialog";
    EXPECT_EQ(CartEditWindow::Current()->cart, &c);
    CartEditWindow::Current()->CancelButton_Action();
    releaseClosed();

    QMouseEvent commandClick(QEvent::MouseButtonPress, QPointF(20, 20), c.mapToGlobal(QPointF(20, 20)), Qt::LeftButton,
                             Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(&c, &commandClick);
    ASSERT_NE(CartEditWindow::Current(), nullptr) << "a Ctrl-click opens the dialog";
    CartEditWindow::Current()->CancelButton_Action();
    releaseClosed();

    application->setPreference(&Preferences::prefsDisallowChanges, true);
    // The same right click that opened the dialog above now brings only the message.
    QApplication::sendEvent(&c, &rightClick);
    EXPECT_EQ(CartEditWindow::Current(), nullptr);
    EXPECT_EQ(messages.shown.size(), 1);
    // The installed dialog is set on the class and not on one cart, so it is removed here to keep
    // it from reaching into later tests.
    CartClass::installOptionsDialog(nullptr);
}

TEST_F(CartEditWindowTest, LoadingAnotherCartReplacesEverything)
{
    CartClass& list = cart();
    list.isPlayList = true;
    list.file = QStringLiteral("/nowhere/list");
    CartEditWindow& dialog = openDialog(list);
    EXPECT_FALSE(dialog.SetInOutPushButton->isEnabled());
    EXPECT_EQ(dialog.FilenameStaticText->text(), QStringLiteral("/nowhere/list"));
    // Opening for another cart while the dialog is up reloads the existing window, so the
    // reference taken above stays valid. The button that was disabled for the play list must be
    // enabled again.
    CartEditWindow::OpenFor(rack->cart(4));
    EXPECT_EQ(CartEditWindow::Current(), &dialog) << "one shared dialog";
    EXPECT_TRUE(dialog.SetInOutPushButton->isEnabled());
    EXPECT_EQ(dialog.FilenameStaticText->text(), QStringLiteral("-"));
    EXPECT_EQ(dialog.cart, rack->cart(4));
}

TEST_F(CartEditWindowTest, LearnsTheLastQualifyingNoteOrControllerOfATick)
{
    FakeMidiInput input;
    input.devices = {{"Keys", true, false}};
    application->setTheMIDIStream(new MidiInputStream(input, application.get()));
    ASSERT_EQ(application->theMIDIStream()->OpenInput(0, 100), 0);
    CartEditWindow& dialog = openDialog(cart());

    struct LearnCase {
        const char* name;
        QList<MidiInput::Event> events;
        QString note, channel;
    };
    // The high half of the status byte is the kind of message (9 note on, 8 note off, B
    // controller) and the low half the channel from 0, so 0xBF is a controller on channel 16. The
    // rows build on each other: the third changes nothing and therefore expects the values of the
    // second.
    const LearnCase cases[] = {
        {"note 0 on channel 1", {{0x90, 0, 100}}, "0", "1"},
        {"controller on channel 16", {{0xBF, 7, 1}}, "7", "16"},
        {"velocity 0, note off and controller 0 are dropped", {{0x93, 50, 0}, {0x83, 51, 10}, {0xB3, 52, 0}}, "7", "16"},
        {"the third of three wins", {{0x90, 60, 1}, {0x91, 61, 1}, {0xB2, 62, 5}}, "62", "3"},
    };
    for (const LearnCase& c : cases) {
        for (const MidiInput::Event& event : c.events)
            input.queue(0, event.status, event.data1, event.data2);
        // The timer's action is called directly, so each row is exactly one tick. A tick empties
        // the queue, dropped events included, and the last event that qualifies fills the fields.
        dialog.MidiLearnTimer_Action();
        EXPECT_EQ(input.waiting(0), 0u) << c.name;
        EXPECT_EQ(dialog.CartEditMIDI->text(), c.note) << c.name;
        EXPECT_EQ(dialog.CartEditMIDIChannel->text(), c.channel) << c.name;
    }
    save(dialog);
    // The learned values are stored like typed ones: 62 as 1062 and channel 3 as 2.
    EXPECT_EQ(cart().MidiNote, 1062);
    EXPECT_EQ(cart().MidiNoteChannel, 2);

    input.queue(0, 0x90, 60, 100);
    application->MidiTimerAction();
    EXPECT_EQ(input.waiting(0), 0u) << "with the dialog closed the application reads again";
    // The dialog and the application read the same input. While the dialog is open the
    // application's timer must leave events waiting, or the dialog could miss the note to learn.
    openDialog(cart());
    input.queue(0, 0x90, 60, 100);
    application->MidiTimerAction();
    EXPECT_EQ(input.waiting(0), 1u) << "while the dialog is open the application reads nothing";
    // The application belongs to the fixture and outlives the local input that its stream reads
    // from, so MIDI is stopped before that input goes away.
    StopMIDI(*application);
}

TEST_F(CartEditWindowTest, SwatchesFillWithTheColourInABlackFrame)
{
    CartEditWindow& dialog = openDialog(cart());
    dialog.buttonColor = QColor(10, 200, 30);
    dialog.ButtonColorCanvas->setColor(dialog.buttonColor);
    // A new QImage has undefined pixels, so the checked colours must come from Paint.
    QImage image(dialog.ButtonColorCanvas->size(), QImage::Format_ARGB32);
    QPainter g(&image);
    dialog.ButtonColorCanvas->Paint(g);
    // Painting has to end before the pixels are read.
    g.end();
    EXPECT_EQ(image.size(), QSize(80, 20));
    EXPECT_EQ(image.pixelColor(40, 10), QColor(10, 200, 30));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(79, 19), QColor(0, 0, 0));
}

namespace {

// The controls of each row from the top, left to right.
const QList<QStringList> layoutRows = {
    {"TitleLabel", "TitleEditField"},
    {"SelectSoundFileButton", "DetailsButton"},
    {"FilenameStaticText"},
    {"HotKeyLabel", "HotkeyEditField", "MidiLabel", "CartEditMIDIChannel", "CartEditMIDI", "FadeRateLabel", "FadeRateEditField"},
    {"AbortCheckBox", "LockVolumeCheckBox"},
    {"CheckClickRestarts", "LoopCheckBox"},
    {"DisableCheckBox", "PlayBackwardsCheck"},
    {"ClickStartAbortsOthers", "ClickPausesPlayback"},
    {"FadeoutCartOnClickCheckbox", "CheckQueuePlayback"},
    {"CheckBoxFadeIn", "FadeoutLabel", "EditFadeout"},
    {"CheckBoxReloadSoundFile", "CheckBoxDontMarkPlayed"},
    {"SetButtonColorPushButton", "ButtonColorCanvas", "SetInOutPushButton"},
    {"SetTextColorPushButton", "TextColorCanvas", "CheckBoxBoldText"},
    {"RateLabel", "EditRate", "PitchLabel", "EditPitch", "RepeatLabel", "EditRepeat"},
    {"PopupSoundOutputDevice"},
    {"LeftChannelLabel", "EditLeftChannel", "RightChannelLabel", "EditRightChannel"},
    {"CancelButton", "ClearButton", "OKButton"},
};

} // namespace

// Walks layoutRows from the top and holds each control against its left neighbour, the row above
// and every control placed before it. The order in that table is therefore part of the check:
// moving a control in the dialog means moving its name there.
TEST_F(CartEditWindowTest, TheControlsStandInTheirRowsAndColumns)
{
    CartEditWindow& dialog = openDialog(cart());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Cart Options"));
    // geometry() is relative to the parent widget, so the places are measured against the panel
    // that holds the fields and not against the window.
    const QWidget* panel = dialog.TitleEditField->parentWidget();
    EXPECT_EQ(panel->size(), QSize(420, 528));
    QList<QRect> placed;
    int rowBottom = 0;
    for (const QStringList& row : layoutRows) {
        int right = 0;
        // top starts far above any coordinate in the panel, so the first control's top replaces
        // it.
        int top = 1 << 20, bottom = 0;
        for (const QString& name : row) {
            const QWidget* widget = dialog.findChild<QWidget*>(name);
            ASSERT_NE(widget, nullptr) << name.toStdString();
            const QRect place = widget->geometry();
            EXPECT_TRUE(QRect(QPoint(0, 0), panel->size()).contains(place)) << name.toStdString();
            EXPECT_GE(place.left(), right) << name.toStdString() << " stands right of its row neighbour";
            EXPECT_GE(place.top(), rowBottom) << name.toStdString() << " stands below the row above";
            // A caption may be at most 4 pixels narrower than its size hint; other kinds of
            // control are not held to a width.
            if (qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLabel*>(widget)) {
                EXPECT_GE(widget->width(), widget->sizeHint().width() - 4)
                    << name.toStdString() << " shows its whole caption";
            }
            for (const QRect& other : placed)
                EXPECT_FALSE(other.intersects(place)) << name.toStdString() << " overlaps a control";
            placed << place;
            // QRect::right() is the last column inside the rectangle, so one is added to get the
            // first free one. The bottom edge is handled the same way, which lets controls touch
            // without counting as an overlap.
            right = place.right() + 1;
            top = std::min(top, place.top());
            bottom = std::max(bottom, place.bottom() + 1);
        }
        // Controls in a row may differ in height and offset, but from the highest top to the
        // lowest bottom they must stay under 40 pixels.
        EXPECT_LT(bottom - top, 40) << row.first().toStdString() << ": one row";
        rowBottom = bottom;
    }
    const QWidget* left = dialog.AbortCheckBox;
    for (const char* name : {"CheckClickRestarts", "DisableCheckBox", "CheckBoxFadeIn", "CheckBoxReloadSoundFile"})
        EXPECT_EQ(dialog.findChild<QWidget*>(name)->x(), left->x()) << name << " in the left column";
    const QWidget* right = dialog.LockVolumeCheckBox;
    // On the fade-in row the right column starts with a label and not a check box, so the label is
    // the one that must line up.
    for (const char* name : {"LoopCheckBox", "PlayBackwardsCheck", "CheckQueuePlayback", "FadeoutLabel"})
        EXPECT_EQ(dialog.findChild<QWidget*>(name)->x(), right->x()) << name << " in the right column";
    EXPECT_TRUE(dialog.OKButton->isDefault());
    EXPECT_EQ(dialog.ButtonColorCanvas->size(), QSize(80, 20));
}
