/*
 * Checks what the preferences window shows on opening, what OK stores and what Cancel leaves
 * alone. Most edits stay in the window until OK, while the serial controls and the current tab act
 * on the App at once. The window loads its controls when it is built and is not reloaded while
 * open, so most tests set a preference, open, edit, close with ok() or cancel(), and then read the
 * preferences or open again. Two tables drive the check boxes and number fields, and fakes replace
 * the save dialog, serial ports and output devices. The last two tests reach the same preferences
 * through the remote control and lock windows.
 */
#include "app/lockpassword.h"
#include "app/menubar.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/windowstack.h"
#include "player/outputdevices.h"
#include "prefs/locksettingswindow.h"
#include "prefs/prefswindow.h"
#include "remote/remotecontrolstatuswindow.h"
#include "support/apptest.h"
#include "support/fakeseriallines.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QToolButton>
#include <memory>

namespace {

// Makes the deletion of closed windows happen now, so that open() afterwards builds a window from
// the current preferences and a QPointer to the old one is null.
void releaseClosedWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Answers the save dialog with the next path, the empty text for a cancel.
class QueuedSaveDialogs : public FileDialogs {
public:
    // Each request is kept as filter, bar and proposed name, so an empty filter with the name
    // Untitled reads "|Untitled". Once the queue is used up, further calls count as cancelled too.
    QString SaveFile(const QString& filter, const QString& proposedName, const QString&) override
    {
        asked << filter + QLatin1Char('|') + proposedName;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QString OpenFile(const QString&) override { return {}; }
    QString SelectFolder(const QString&, const QString&, const QString&) override { return {}; }
    QStringList asked;
    QStringList answers;
};

// Every check box of the window and the setting it shows and stores.
struct CheckCase {
    const char* control;
    // A pointer to member, so one loop can set and read a different preference for each row.
    bool Preferences::*setting;
    // True where the box shows the opposite of the setting: noUpdateCheck set to false appears as
    // a ticked box.
    bool inverted;
};

// The boxes for the serial port and the alternate player are left out because they do not follow
// the plain rule of change and OK; they have tests of their own.
const CheckCase checkCases[] = {
    {"CheckIRRemote", &Preferences::prefsIRRemote, false},
    {"CheckLoadToRam", &Preferences::prefsLoadToRAM, false},
    {"CheckBoxCopyFilesToVelmora", &Preferences::prefsCopyFilesToOurSpecialFolder, false},
    {"CheckBoxUpdateCheck", &Preferences::noUpdateCheck, true},
    {"CheckLogFilesPlayed", &Preferences::prefsLogFilesPlayed, false},
    {"CheckBoxDropDtrOnPause", &Preferences::prefsDropDtrOnPause, false},
    {"CheckBoxReloadSoundFiles", &Preferences::prefsReloadSoundFilesOnPlay, false},
    {"CheckBoxBackupRacks", &Preferences::prefsBackupRacks, false},
    {"CheckBoxSpaceSkips", &Preferences::prefsSpaceSkipsToNextCart, false},
    {"CheckArrowKeys", &Preferences::prefsArrowsDontPlay, false},
    {"CheckSpaceAborts", &Preferences::prefsSpaceAbortsPlayback, false},
    {"CheckClickRestarts", &Preferences::prefsClickRepeats, false},
    {"CheckBoxClickOnPlaying", &Preferences::prefsClickPausesPlayback, false},
    {"CheckBoxCartStartAborts", &Preferences::prefsCartStartAbortsOthers, false},
    {"CheckBoxFadeoutCartRatherStopping", &Preferences::prefsFadeoutCartRatherThanStopping, false},
    {"CheckBoxFadeInCart", &Preferences::prefsFadeInCart, false},
    {"CheckBoxDisablePlayedCarts", &Preferences::prefsDisablePlayedCarts, false},
    {"CheckPlayCartsContinuously", &Preferences::prefsPlayCartsContinuously, false},
    {"CheckBoxTurnCartGreen", &Preferences::prefsTurnCartGreen, false},
    {"CheckRandomPlay", &Preferences::prefsRandomlyPlayHotkeyFiles, false},
    {"CheckQueueCartPlayback", &Preferences::prefsQueueCartPlayback, false},
    {"CheckBoxZeroPlayedDuration", &Preferences::prefsZeroPlayedDuration, false},
    {"CheckBoxAdjustCartFontSize", &Preferences::prefsAdjustCartFontSize, false},
    {"CheckBoxMarkPlayedCarts", &Preferences::prefsMarkPlayedCarts, false},
    {"CheckCartClickPlayList", &Preferences::prefsCartShowPlaylist, false},
    {"CheckBoxTrackTimesPlayed", &Preferences::prefsTrackTimesPlayed, false},
    {"CheckBoxSetCartColorBasedOnState", &Preferences::prefsCartColorByState, false},
    {"CheckBoxFlashCart", &Preferences::prefsFlashCartNearEnd, false},
};

// Every number field: the setting shown, and what a typed text stores.
struct NumberCase {
    const char* control;
    qint64 Preferences::*setting;
    qint64 value;
    // The channel fields show nothing for 0 and -1, while the other two fields show 0 and negative
    // numbers as they are.
    const char* shown;
    const char* typed;
    // What OK stores after the text was typed, once it has been read as a number and limited to
    // the setting's range.
    qint64 stored;
};

// A text counts as far as it reads as a number, and fractions are cut towards zero: "12 seconds"
// gives 12, "2.9" gives 2, "-1.5" gives -1, while "letters" and an empty text give 0. The time
// offset is then held to the signed 32-bit range and the other fields to the signed 16-bit range,
// so 40000 becomes 32767 rather than wrapping round. The long negative entry exceeds even 64 bits
// and must still end at the lower limit.
const NumberCase numberCases[] = {
    {"EditTimeOffset", &Preferences::timeOffset, 0, "0", "2.9", 2},
    {"EditTimeOffset", &Preferences::timeOffset, -3, "-3", "12 seconds", 12},
    {"EditTimeOffset", &Preferences::timeOffset, 3600, "3600", "99999999999", 2147483647},
    {"EditTimeOffset", &Preferences::timeOffset, 1, "1", "-99999999999999999999999", -2147483648LL},
    {"EditFlashSeconds", &Preferences::prefsFlashTime, 0, "0", "-1.5", -1},
    {"EditFlashSeconds", &Preferences::prefsFlashTime, -3, "-3", "", 0},
    {"EditFlashSeconds", &Preferences::prefsFlashTime, 10, "10", "40000", 32767},
    {"EditFlashSeconds", &Preferences::prefsFlashTime, 10, "10", "-40000", -32768},
    {"EditLeftChannel", &Preferences::prefsLeftCh, 0, "", "2", 2},
    {"EditLeftChannel", &Preferences::prefsLeftCh, -1, "", "", 0},
    {"EditLeftChannel", &Preferences::prefsLeftCh, 3, "3", "letters", 0},
    {"EditLeftChannel", &Preferences::prefsLeftCh, 3, "3", "70000", 32767},
    {"EditRightChannel", &Preferences::prefsRightCh, 0, "", "4", 4},
    {"EditRightChannel", &Preferences::prefsRightCh, 7, "7", "-70000", -32768},
};

} // namespace

class PrefsWindowTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        application->setFileDialogs(&dialogs);
        // The repeated name shows which of two equal rows the popup selects.
        serial->ports = {"ttyS0", "ttyUSB0", "ttyUSB0"};
        application->setTallyPortFactory(&ports);
        devices = new OutputDevices(application.get());
        // The lists hold one entry more than this count, because entry 0 is not a device; the
        // devices are entries 1 to 3. Two share the name "Desk", which tests the lookup by name.
        devices->numOutputComponents = 3;
        devices->outputComponentIDs = {0, 1, 2, 3};
        devices->outputComponentNames = {QString(), "Desk", "Booth", "Desk"};
        application->setOutputDevices(devices);
    }
    void TearDown() override
    {
        // A window left open would outlive this test's App.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<PrefsWindow*>(window) || qobject_cast<RemoteControlStatusWindow*>(window)
                || qobject_cast<LockSettingsWindow*>(window))
                window->close();
        // All deletions have to be delivered before the base class tears down, as the windows must
        // not be left over when the App goes.
        releaseClosedWindows();
        AppTest::TearDown();
    }
    // Returns the window already open, if there is one. The QPointer lets a test see that the
    // window was deleted after closing.
    QPointer<PrefsWindow> open() { return PrefsWindow::ShowShared(); }
    // Presses OK and delivers the deletion, so the raw pointer passed in must not be used
    // afterwards.
    void ok(PrefsWindow* window)
    {
        window->OKPushButton_Action();
        releaseClosedWindows();
    }
    void cancel(PrefsWindow* window)
    {
        window->CancelPushButton_Action();
        releaseClosedWindows();
    }
    template <typename Control> static Control* child(PrefsWindow* window, const char* name)
    {
        auto* control = window->findChild<Control*>(QString::fromLatin1(name));
        // ASSERT_NE cannot be used in a function that returns a value, so a missing control is
        // reported and null is returned. Callers that go on to use the control repeatedly check it
        // again with ASSERT_NE.
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    static QStringList rows(const QComboBox* popup)
    {
        QStringList texts;
        for (int row = 0; row < popup->count(); ++row)
            texts << popup->itemText(row);
        return texts;
    }
    // setCurrentIndex() alone does not send activated(), the signal Qt keeps for a user's choice,
    // so it is sent by hand.
    static void choose(QComboBox* popup, int row)
    {
        popup->setCurrentIndex(row);
        emit popup->activated(row);
    }

    QueuedSaveDialogs dialogs;
    // Has to be declared before the port factory, which is built from it. Sharing the log lets
    // tests read what the ports made by the factory have done.
    std::shared_ptr<FakeSerialLog> serial = std::make_shared<FakeSerialLog>();
    FakeTallyPortFactory ports{serial};
    OutputDevices* devices = nullptr;
};

TEST_F(PrefsWindowTest, EveryCheckBoxShowsItsSettingStoresItAtOkAndKeepsItAtCancel)
{
    for (const CheckCase& c : checkCases) {
        for (const bool value : {false, true}) {
            app().setPreference(c.setting, value);
            QPointer<PrefsWindow> window = open();
            QCheckBox* box = child<QCheckBox>(window, c.control);
            ASSERT_NE(box, nullptr);
            // The comparison flips the value for inverted rows: with noUpdateCheck true, true !=
            // true is false, so the box is expected unticked.
            EXPECT_EQ(box->isChecked(), value != c.inverted) << c.control << " shows " << value;
            box->setChecked(!box->isChecked());
            cancel(window);
            EXPECT_TRUE(window.isNull()) << c.control;
            EXPECT_EQ(app().preferences().*c.setting, value) << c.control << ": Cancel keeps " << value;

            window = open();
            // Sets the box to the opposite of what it shows. For a plain setting of false, false
            // == false ticks it; for an inverted one, false == true unticks it, which stores true.
            // Both end as !value. setChecked() also works on a disabled box, as the DTR one is
            // while the tally is off.
            child<QCheckBox>(window, c.control)->setChecked(value == c.inverted);
            ok(window);
            EXPECT_TRUE(window.isNull()) << c.control;
            EXPECT_EQ(app().preferences().*c.setting, !value) << c.control << ": OK stores the change from " << value;
        }
    }
}

TEST_F(PrefsWindowTest, NumberFieldsShowTheirSettingAndStoreWhatFitsTheirStoredWidth)
{
    for (const NumberCase& c : numberCases) {
        app().setPreference(c.setting, c.value);
        QPointer<PrefsWindow> window = open();
        QLineEdit* field = child<QLineEdit>(window, c.control);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), QString::fromLatin1(c.shown)) << c.control << " of " << c.value;
        field->setText(QString::fromLatin1(c.typed));
        cancel(window);
        EXPECT_EQ(app().preferences().*c.setting, c.value) << c.control << ": Cancel after typing " << c.typed;

        // Cancel has closed the first window, so this one starts from the stored value again and
        // the typed text cannot be left over from before.
        window = open();
        child<QLineEdit>(window, c.control)->setText(QString::fromLatin1(c.typed));
        ok(window);
        EXPECT_EQ(app().preferences().*c.setting, c.stored) << c.control << " typed " << c.typed;
    }
}

TEST_F(PrefsWindowTest, UseQuickTimeShowsItsSettingCannotChangeAndIsStoredBack)
{
    for (const bool value : {false, true}) {
        app().setPreference(&Preferences::prefsAlternatePlayer, value);
        QPointer<PrefsWindow> window = open();
        EXPECT_EQ(window->CheckBoxAlternatePlayer->isChecked(), value);
        EXPECT_FALSE(window->CheckBoxAlternatePlayer->isEnabled());
        EXPECT_TRUE(window->LabelUseQuickTime->isHidden());
        // click() does nothing on a disabled box, so the value stored by OK below is the one the
        // window loaded.
        window->CheckBoxAlternatePlayer->click();
        ok(window);
        EXPECT_EQ(app().preferences().prefsAlternatePlayer, value);
    }
}

// The setting holds a device name, with the empty text for the default. Rows 0 to 3 are Default,
// Desk, Booth and Desk; a stored name that matches no device is added as row 4, so that OK can
// keep it until the user picks another.
TEST_F(PrefsWindowTest, TheDevicePopupListsTheDevicesAndStoresTheChosenName)
{
    struct Case {
        const char* name;
        const char* stored;
        // A stored "Desk" matches rows 1 and 3, and the first of them is expected.
        int shownRow;
        int chosenRow; // -1: the user leaves the popup alone
        const char* afterOk;
    };
    const Case cases[] = {
        {"default", "", 0, -1, ""},
        {"first of two equal names", "Desk", 1, -1, "Desk"},
        {"second device chosen", "Desk", 1, 2, "Booth"},
        {"default chosen", "Booth", 2, 0, ""},
        {"unplugged device survives an unrelated OK", "Gone", 4, -1, "Gone"},
        {"unplugged device, default chosen", "Gone", 4, 0, ""},
        {"unplugged device, another chosen", "Gone", 4, 2, "Booth"},
    };
    for (const Case& c : cases) {
        app().setPreference(&Preferences::soundOutputDevice, QString::fromLatin1(c.stored));
        QPointer<PrefsWindow> window = open();
        QComboBox* popup = window->PopupMenuSoundDevice;
        QStringList shown{"Default", "Desk", "Booth", "Desk"};
        // Wrapping the name in a QByteArray compares the characters; comparing the two char
        // pointers directly would compare addresses.
        if (QByteArray(c.stored) == "Gone")
            shown << QStringLiteral("Gone (not available)");
        EXPECT_EQ(rows(popup), shown) << c.name;
        EXPECT_EQ(popup->currentIndex(), c.shownRow) << c.name;
        if (c.chosenRow >= 0)
            choose(popup, c.chosenRow);
        ok(window);
        // For the missing device the plain name is expected, without the "(not available)" shown
        // in the popup.
        EXPECT_EQ(app().preferences().soundOutputDevice, QString::fromLatin1(c.afterOk)) << c.name;
    }
}

TEST_F(PrefsWindowTest, WithoutOutputDevicesThePopupHoldsDefaultAndTheStoredName)
{
    // The window has to cope with no device list at all: every stored name then counts as
    // unavailable, and an OK without changes still keeps it.
    application->setOutputDevices(nullptr);
    app().setPreference(&Preferences::soundOutputDevice, "Desk");
    QPointer<PrefsWindow> window = open();
    EXPECT_EQ(rows(window->PopupMenuSoundDevice), QStringList({"Default", "Desk (not available)"}));
    ok(window);
    EXPECT_EQ(app().preferences().soundOutputDevice, QStringLiteral("Desk"));
}

TEST_F(PrefsWindowTest, TheLogFileIsChosenHereAndStoredByOkOnly)
{
    QPointer<PrefsWindow> window = open();
    EXPECT_EQ(window->StaticLogFile->text(), QStringLiteral("-"));
    EXPECT_FALSE(window->StaticLogFile->isEnabled()) << "logging is off";
    // click() sends clicked(), which setChecked() would not, so the box behaves as it does for a
    // user.
    window->CheckLogFilesPlayed->click();
    EXPECT_TRUE(window->StaticLogFile->isEnabled());
    window->CheckLogFilesPlayed->click();
    EXPECT_FALSE(window->StaticLogFile->isEnabled());

    dialogs.answers = {home() + "/logs/played.txt"};
    window->ButtonLogFileSelect->click();
    EXPECT_EQ(dialogs.asked, QStringList{"|Untitled"}) << "no filter, the name Untitled";
    EXPECT_EQ(window->StaticLogFile->text(), QStringLiteral("played.txt"));
    cancel(window);
    EXPECT_TRUE(app().preferences().prefsLogFile.isEmpty()) << "Cancel drops the chosen file";

    window = open();
    // Two dialogs are answered: the first picks a file and the second is cancelled, which must not
    // empty the earlier choice.
    dialogs.answers = {home() + "/logs/played.txt", QString()};
    window->ButtonLogFileSelect->click();
    window->ButtonLogFileSelect->click();
    EXPECT_EQ(window->StaticLogFile->text(), QStringLiteral("played.txt")) << "a cancelled dialog keeps the file";
    ok(window);
    EXPECT_EQ(app().preferences().prefsLogFile, home() + "/logs/played.txt") << "stored although logging is off";
    EXPECT_FALSE(app().preferences().prefsLogFilesPlayed);

    window = open();
    EXPECT_EQ(window->StaticLogFile->text(), QStringLiteral("played.txt"));
    // The label shows only the file name, while the window keeps the full path that OK stores.
    EXPECT_EQ(window->logFile, home() + "/logs/played.txt");
}

// These controls drive a real port, so their settings are written and the port is opened or closed
// as soon as they are used. Cancel therefore has nothing to undo.
TEST_F(PrefsWindowTest, TheSerialControlsActAtOnceAndOutliveCancel)
{
    app().setPreference(&Preferences::ourSerialPort, "ttyUSB0");
    QPointer<PrefsWindow> window = open();
    EXPECT_TRUE(rows(window->serialPopup).isEmpty()) << "the tally is off";
    EXPECT_FALSE(window->serialPopup->isEnabled());
    EXPECT_FALSE(window->CheckBoxDropDtrOnPause->isEnabled());
    EXPECT_FALSE(serial->entries.contains("open ttyUSB0")) << "filling opens nothing";

    window->CheckBoxUseSerialPort->click();
    EXPECT_TRUE(app().preferences().prefsUseSerialPort) << "at once";
    EXPECT_EQ(rows(window->serialPopup), QStringList({"None", "ttyS0", "ttyUSB0", "ttyUSB0"}));
    // "None" is row 0, so the two ttyUSB0 entries are rows 2 and 3. The last match is selected
    // here, unlike the device popup, which takes the first.
    EXPECT_EQ(window->serialPopup->currentIndex(), 3) << "the last of two equal names";
    EXPECT_TRUE(window->serialPopup->isEnabled());
    EXPECT_TRUE(window->CheckBoxDropDtrOnPause->isEnabled());
    EXPECT_TRUE(serial->entries.contains("open ttyUSB0")) << "ticking opens the stored port";

    choose(window->serialPopup, 1);
    EXPECT_EQ(app().preferences().ourSerialPort, QStringLiteral("ttyS0"));
    // The log is cut at its last "new", leaving only what the newest port did: it was created and
    // then opened on the chosen name.
    EXPECT_EQ(serial->entries.mid(serial->entries.lastIndexOf("new")).first(2), QStringList({"new", "open ttyS0"}));
    cancel(window);
    EXPECT_TRUE(app().preferences().prefsUseSerialPort) << "Cancel keeps the tick";
    EXPECT_EQ(app().preferences().ourSerialPort, QStringLiteral("ttyS0")) << "and the port";

    window = open();
    EXPECT_EQ(window->serialPopup->currentIndex(), 1);
    choose(window->serialPopup, 0);
    EXPECT_EQ(app().preferences().ourSerialPort, QStringLiteral("None"));
    // The choice of None may still create a port object, but after the last "new" nothing may have
    // been opened.
    EXPECT_FALSE(serial->entries.mid(serial->entries.lastIndexOf("new")).join(' ').contains("open"))
        << "None leaves no port open";

    choose(window->serialPopup, 2);
    // Switches the output on so that unticking has lines to lower. The log is then cleared, so the
    // list below holds only what the untick caused.
    app().SetSerialOutput(true);
    serial->entries.clear();
    window->CheckBoxUseSerialPort->click();
    EXPECT_FALSE(app().preferences().prefsUseSerialPort);
    // The order matters: the lines are lowered while the port is still open, and closing comes
    // last.
    EXPECT_EQ(serial->entries, QStringList({"dtr 0", "rts 0", "reset", "close"}))
        << "unticking lowers the lines and closes the port";
    EXPECT_TRUE(rows(window->serialPopup).isEmpty());
    EXPECT_FALSE(window->serialPopup->isEnabled());
    EXPECT_FALSE(window->CheckBoxDropDtrOnPause->isEnabled());
    // The box is disabled, so a user could not click it, but OK stores its state all the same.
    window->CheckBoxDropDtrOnPause->setChecked(true);
    ok(window);
    EXPECT_TRUE(app().preferences().prefsDropDtrOnPause) << "stored while disabled";
}

// Unlike the device popup, this one does not list a missing name; it falls back to showing None.
// Storing the visible row at OK would therefore lose the port, so the setting may change only when
// the user picks a row.
TEST_F(PrefsWindowTest, AnAbsentStoredPortShowsNoneAndIsKept)
{
    app().setPreference(&Preferences::prefsUseSerialPort, true);
    app().setPreference(&Preferences::ourSerialPort, "ttyACM9");
    serial->ports.clear();
    QPointer<PrefsWindow> window = open();
    EXPECT_EQ(rows(window->serialPopup), QStringList{"None"});
    EXPECT_EQ(window->serialPopup->currentIndex(), 0);
    ok(window);
    EXPECT_EQ(app().preferences().ourSerialPort, QStringLiteral("ttyACM9")) << "only a user's choice replaces it";
    EXPECT_FALSE(serial->entries.join(' ').contains("open"));
}

TEST_F(PrefsWindowTest, TheTabShownIsRememberedAtOnceForTheRun)
{
    QPointer<PrefsWindow> window = open();
    EXPECT_EQ(window->PrefsTabPanel->currentIndex(), 0);
    EXPECT_EQ(window->PrefsTabPanel->tabText(0), QStringLiteral("General"));
    EXPECT_EQ(window->PrefsTabPanel->tabText(1), QStringLiteral("Carts"));
    window->PrefsTabPanel->setCurrentIndex(1);
    // Read before either button is pressed, so the tab must have been recorded on the change
    // itself; the Cancel below does not take it back.
    EXPECT_EQ(app().lastPrefsPanel(), 1);
    cancel(window);
    window = open();
    EXPECT_EQ(window->PrefsTabPanel->currentIndex(), 1);
}

TEST_F(PrefsWindowTest, OneWindowFromTheMenuThatKeepsItsEdits)
{
    QAction* item = app().menuBar().Item("EditPreferences");
    // Brings the enabled state of the menu items up to date; triggering a disabled action would do
    // nothing.
    app().menuBar().EnableMenuItems();
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    QPointer<PrefsWindow> window = qobject_cast<PrefsWindow*>(app().windowStack().front());
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Velmora Preferences"));
    EXPECT_EQ(window->PrefsTabPanel->parentWidget()->size(), QSize(692, 430));
    EXPECT_NE(window->findChild<QMenuBar*>("MenuBar"), nullptr);
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(window->isModal());
    EXPECT_TRUE(window->OKPushButton->isDefault());

    window->EditTimeOffset->setText("77");
    // The second trigger has to bring the open window forward without loading the settings again,
    // which would wipe the 77.
    item->trigger();
    EXPECT_EQ(qobject_cast<PrefsWindow*>(app().windowStack().front()), window.data());
    EXPECT_EQ(window->EditTimeOffset->text(), QStringLiteral("77")) << "not reloaded";

    // QDialog calls reject() for the Escape key, so this takes the same path as the key.
    window->reject();
    releaseClosedWindows();
    EXPECT_TRUE(window.isNull()) << "Escape cancels";
    EXPECT_EQ(app().preferences().timeOffset, 0);
}

TEST_F(PrefsWindowTest, EveryControlIsReachedByTheTabKey)
{
    // Disabled controls are skipped below, so the tally is switched on to bring the port popup and
    // the DTR box into the check.
    app().setPreference(&Preferences::prefsUseSerialPort, true);
    QPointer<PrefsWindow> window = open();
    QSet<QWidget*> chain;
    QWidget* start = window->PrefsTabPanel->findChild<QTabBar*>();
    QWidget* at = start;
    // The focus chain is a ring through all widgets of the window, including those that take no
    // focus and those on the hidden tab page. The walk therefore stops when it is back at the
    // start and collects only the widgets that accept the Tab key.
    do {
        if (at->focusPolicy() & Qt::TabFocus)
            chain.insert(at);
        at = at->nextInFocusChain();
    } while (at != start);
    for (QWidget* control : window->findChildren<QWidget*>()) {
        // Tool buttons are the menu bar's and the tab bar's own scrolling aids.
        if ((!qobject_cast<QAbstractButton*>(control) && !qobject_cast<QLineEdit*>(control)
             && !qobject_cast<QComboBox*>(control))
            || qobject_cast<QToolButton*>(control))
            continue;
        // Leaves out unnamed helper widgets, disabled controls and widgets that belong to another
        // top-level window.
        if (control->objectName().isEmpty() || !control->isEnabled() || control->window() != window)
            continue;
        EXPECT_TRUE(chain.contains(control)) << control->objectName().toStdString();
        EXPECT_TRUE(control->focusPolicy() & Qt::TabFocus) << control->objectName().toStdString();
    }
}

TEST_F(PrefsWindowTest, ANewRemotePortTakesEffectAtOk)
{
    QTcpServer probe;
    // Listening without a port number lets the system pick a free one. The probe is closed again
    // so that the App can listen on that port.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    app().menuBar().EnableMenuItems();
    app().menuBar().Item("DoRemote")->trigger();
    auto* window = qobject_cast<RemoteControlStatusWindow*>(app().windowStack().front());
    ASSERT_NE(window, nullptr);
    window->PortNumberField->setText(QString::number(port));
    // The port is entered in the remote control window, whose OK has to make the App listen on it
    // without a restart.
    window->OKButton_Action();
    releaseClosedWindows();

    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    // The system completes a TCP connection for a listening socket by itself, so the App's side
    // needs no event loop while this waits, for at most five seconds.
    EXPECT_TRUE(client.waitForConnected(5000)) << client.errorString().toStdString();
}

// Follows a password from the lock window, through an unrelated OK in the preferences window, to
// the bytes on disk. The middle step makes sure that storing the other settings does not bring the
// typed text back.
TEST_F(PrefsWindowTest, ThePreferencesFileNeverHoldsTheLockPassword)
{
    app().setLockPasswordIterations(1000);
    const QString typed = QStringLiteral("studio-Secret-42");
    LockSettingsWindow* lock = LockSettingsWindow::ShowShared();
    lock->LockPwdTextField->setText(typed);
    lock->OKButton_Action();
    releaseClosedWindows();
    QPointer<PrefsWindow> window = open();
    ok(window);
    app().WritePrefs();

    QFile file(app().PrefsFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains(typed.toUtf8()));
    // Also looks for the base64 form, which would be encoded but just as easy to read back.
    EXPECT_FALSE(bytes.contains(typed.toLatin1().toBase64()));
    // Without this check an empty file, or a password that was never stored, would pass the two
    // checks above.
    EXPECT_TRUE(bytes.contains("$pbkdf2-sha256$"));
}
