/*
 * Shows the application's preferences in a tabbed window and writes them back on OK. Two tables
 * tie most check boxes to their settings: the boxes are built from the rows, and Event_Open() and
 * OKPushButton_Action() later find them again by object name to load and store them. The remaining
 * controls are copied one by one in the same two methods. The controls must be created before they
 * are filled, and their signals are connected only after the tabs exist. The serial-port controls
 * bypass OK: they change the preferences and open or close the port as soon as the user touches
 * them.
 */
#include "prefs/prefswindow.h"

#include "app/app.h"
#include "common/numberparser.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/windowstack.h"
#include "player/outputdevicemenu.h"
#include "prefs/utilitywindowframe.h"
#include "remote/tallyportregistry.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

namespace {

// A check box that shows its setting and stores its value.
struct CheckSetting {
    // Becomes the box's object name and is the key for finding it later, so it must be unique
    // across both tables.
    const char* name;
    const char* caption;
    // A pointer to member, read and written as p.*setting, so that one loop can load or store
    // every row.
    bool Preferences::*setting;
};

// The order of these rows does not set the layout, as createGeneralControls() picks them by name.
// A row added here also needs a box built there, because loading and storing look up a box for
// each row.
const CheckSetting generalChecks[] = {
    {"CheckIRRemote", "Check For IR Remote", &Preferences::prefsIRRemote},
    {"CheckLoadToRam", "Load sound files to RAM", &Preferences::prefsLoadToRAM},
    {"CheckBoxCopyFilesToVelmora", "Copy Files To Velmora", &Preferences::prefsCopyFilesToOurSpecialFolder},
    {"CheckLogFilesPlayed", "Log Files Played", &Preferences::prefsLogFilesPlayed},
    {"CheckBoxDropDtrOnPause", "Drop on Pause", &Preferences::prefsDropDtrOnPause},
    {"CheckBoxReloadSoundFiles", "Reload sound files on play", &Preferences::prefsReloadSoundFilesOnPlay},
    {"CheckBoxBackupRacks", "Backup Rack files", &Preferences::prefsBackupRacks},
    {"CheckBoxAlternatePlayer", "Use QuickTime", &Preferences::prefsAlternatePlayer},
};

// The "Carts" tab: ten boxes in the left column, ten in the right, the last
// one sharing its line with the flash seconds.
const CheckSetting cartChecks[] = {
    {"CheckBoxSpaceSkips", "Space skips to next cart", &Preferences::prefsSpaceSkipsToNextCart},
    {"CheckArrowKeys", "Arrow Keys Don't Start Cart Playback", &Preferences::prefsArrowsDontPlay},
    {"CheckSpaceAborts", "Space aborts playback", &Preferences::prefsSpaceAbortsPlayback},
    {"CheckClickRestarts", "Click restarts playback", &Preferences::prefsClickRepeats},
    {"CheckBoxClickOnPlaying", "Click on playing cart pauses playback", &Preferences::prefsClickPausesPlayback},
    {"CheckBoxCartStartAborts", "Cart start aborts other carts playing", &Preferences::prefsCartStartAbortsOthers},
    {"CheckBoxFadeoutCartRatherStopping", "Fadeout cart rather than stopping it",
     &Preferences::prefsFadeoutCartRatherThanStopping},
    {"CheckBoxFadeInCart", "Fade In Cart", &Preferences::prefsFadeInCart},
    {"CheckBoxDisablePlayedCarts", "Disable played carts", &Preferences::prefsDisablePlayedCarts},
    {"CheckPlayCartsContinuously", "Play carts continuously", &Preferences::prefsPlayCartsContinuously},
    {"CheckBoxTurnCartGreen", "Turn entire cart green when playing", &Preferences::prefsTurnCartGreen},
    {"CheckRandomPlay", "Randomly play hotkey carts", &Preferences::prefsRandomlyPlayHotkeyFiles},
    {"CheckQueueCartPlayback", "Queue Cart Playback", &Preferences::prefsQueueCartPlayback},
    {"CheckBoxZeroPlayedDuration", "Keep cart duration 0:00 after played", &Preferences::prefsZeroPlayedDuration},
    {"CheckBoxAdjustCartFontSize", "Adjust cart font size to fit title", &Preferences::prefsAdjustCartFontSize},
    {"CheckBoxMarkPlayedCarts", "Mark played carts", &Preferences::prefsMarkPlayedCarts},
    {"CheckCartClickPlayList", "Open Playlists assigned to Carts", &Preferences::prefsCartShowPlaylist},
    {"CheckBoxTrackTimesPlayed", "Track number of times a cart is played", &Preferences::prefsTrackTimesPlayed},
    {"CheckBoxSetCartColorBasedOnState", "Set cart color based on state", &Preferences::prefsCartColorByState},
    {"CheckBoxFlashCart", "Flash cart red near end", &Preferences::prefsFlashCartNearEnd},
};
// With 20 rows, indexes 0 to 9 go left and 10 to 18 right; index 19 is built apart, on the line
// with the flash seconds.
constexpr int cartColumnLength = 10;

// Loading and storing both go through this one walk, so a setting in the tables cannot be loaded
// without also being stored.
template <typename Action> void forEachCheck(Action action)
{
    for (const CheckSetting& check : generalChecks)
        action(check);
    for (const CheckSetting& check : cartChecks)
        action(check);
}

// The name must be one in the table, since the search result is dereferenced directly. Names are
// compared by content, not by address.
const CheckSetting& generalCheck(const char* name)
{
    return *std::find_if(std::begin(generalChecks), std::end(generalChecks),
                         [name](const CheckSetting& c) { return qstrcmp(c.name, name) == 0; });
}

// Hands back the same pointer with its own type, so a control can be created, named and assigned
// in one expression.
template <typename Control> Control* named(Control* control, const char* name)
{
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

QCheckBox* newCheck(const CheckSetting& check, QWidget* parent)
{
    return named(new QCheckBox(QString::fromUtf8(check.caption), parent), check.name);
}

QLabel* newLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = named(new QLabel(text, parent), name);
    // Plain text keeps a file name that looks like markup from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLineEdit* newNumberField(const char* name, int width, QWidget* parent)
{
    auto* field = named(new QLineEdit(parent), name);
    field->setFixedWidth(width);
    return field;
}

// The trailing stretch takes up the spare width and keeps the controls together at the left. The
// layout has no parent yet; the caller's addLayout() takes ownership of it.
QHBoxLayout* row(std::initializer_list<QWidget*> controls)
{
    auto* line = new QHBoxLayout;
    for (QWidget* control : controls)
        line->addWidget(control);
    line->addStretch();
    return line;
}

// The channel fields leave a setting of 0 or below blank; the others show every value.
QString numberText(qint64 value, bool blankUpToZero)
{
    // A value of 0 gives an empty string when blankUpToZero is set and "0" when it is not; a value
    // of 2 gives "2" either way.
    return blankUpToZero && value <= 0 ? QString() : QString::number(value);
}

// The number the text begins with, cut toward zero and kept within the width
// the preferences file stores it in, so that it reads back as typed.
template <typename Stored> qint64 storedNumber(const QLineEdit* field)
{
    // Clamping avoids wraparound when the value is narrowed: 40000 typed in a 16-bit field becomes
    // 32767, and -40000 becomes -32768.
    return std::clamp<qint64>(NumberParser::toInteger(field->text()), std::numeric_limits<Stored>::min(),
                              std::numeric_limits<Stored>::max());
}

} // namespace

PrefsWindow::PrefsWindow(QWidget* parent) : QDialog(parent), content_(new QWidget(this))
{
    setWindowTitle(QStringLiteral("Velmora Preferences"));
    // The controls have to exist before Event_Open() fills them, as it uses their pointers without
    // a check.
    CreateControls();
    UtilityWindowFrame::install(this, content_, {692, 430}, false);
    Event_Open();
    adjustSize();
    // Centres the window once its size is settled. A 692 by 430 window has its centre at (345,
    // 214), so a screen centre of (960, 540) puts its top left corner at (615, 326).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
}

PrefsWindow* PrefsWindow::ShowShared()
{
    static QPointer<PrefsWindow> shared;
    // The QPointer clears itself when the window is destroyed, so a later call builds a fresh one
    // filled from the current settings.
    if (!shared)
        shared = new PrefsWindow;
    shared->init();
    app().windowStack().showAndRaise(shared);
    return shared;
}

void PrefsWindow::CreateControls()
{
    // Made first because both page builders end by adding their page to it.
    PrefsTabPanel = UtilityWindowFrame::place(new QTabWidget(content_), "PrefsTabPanel", {12, 12, 668, 366});
    createGeneralControls();
    createCartControls();
    CancelPushButton = UtilityWindowFrame::place(new QPushButton(QStringLiteral("Cancel"), content_),
                                                 "CancelPushButton", {484, 392, 90, 26});
    OKPushButton = UtilityWindowFrame::place(new QPushButton(QStringLiteral("OK"), content_), "OKPushButton",
                                             {590, 392, 90, 26});
    // Push buttons in a QDialog are auto-default and take over Enter while they have the focus.
    // Turning that off leaves Enter to OK.
    CancelPushButton->setAutoDefault(false);
    OKPushButton->setDefault(true);

    // Connected only after the pages are added: the first addTab() changes the current tab and
    // emits this signal, which would overwrite the remembered tab with 0 before Event_Open() reads
    // it.
    connect(PrefsTabPanel, &QTabWidget::currentChanged, this, &PrefsWindow::PrefsTabPanel_Change);
    connect(OKPushButton, &QPushButton::clicked, this, &PrefsWindow::OKPushButton_Action);
    connect(CancelPushButton, &QPushButton::clicked, this, &PrefsWindow::CancelPushButton_Action);
    // User actions only: filling the controls must neither store a port
    // name nor reopen the tally port.
    connect(CheckBoxUseSerialPort, &QCheckBox::clicked, this, &PrefsWindow::CheckBoxUseSerialPort_Action);
    connect(serialPopup, &QComboBox::activated, this, &PrefsWindow::serialPopup_Change);
    connect(CheckLogFilesPlayed, &QCheckBox::clicked, this, &PrefsWindow::CheckLogFilesPlayed_Action);
    connect(ButtonLogFileSelect, &QPushButton::clicked, this, &PrefsWindow::ButtonLogFileSelect_Action);
}

void PrefsWindow::createGeneralControls()
{
    // Made without a parent; addTab() at the end hands it to the tab panel, which then owns it.
    auto* page = new QWidget;
    auto* left = new QVBoxLayout;
    for (const char* name : {"CheckIRRemote", "CheckLoadToRam", "CheckBoxCopyFilesToVelmora"})
        left->addWidget(newCheck(generalCheck(name), page));
    // Not in the table because its setting has the opposite sense, noUpdateCheck, which a plain
    // copy would get wrong.
    CheckBoxUpdateCheck = named(new QCheckBox(QStringLiteral("Check For Updates"), page), "CheckBoxUpdateCheck");
    left->addWidget(CheckBoxUpdateCheck);

    TimeOffsetLabel = newLabel("TimeOffsetLabel", QStringLiteral("Time Offset:"), page);
    EditTimeOffset = newNumberField("EditTimeOffset", 90, page);
    TimeOffsetUnitLabel = newLabel("TimeOffsetUnitLabel", QStringLiteral("seconds"), page);
    TimeOffsetLabel->setBuddy(EditTimeOffset);
    left->addLayout(row({TimeOffsetLabel, EditTimeOffset, TimeOffsetUnitLabel}));

    CheckLogFilesPlayed = newCheck(generalCheck("CheckLogFilesPlayed"), page);
    left->addWidget(CheckLogFilesPlayed);
    ButtonLogFileSelect = named(new QPushButton(QStringLiteral("Log File:"), page), "ButtonLogFileSelect");
    ButtonLogFileSelect->setAutoDefault(false);
    StaticLogFile = newLabel("StaticLogFile", QStringLiteral("-"), page);
    left->addLayout(row({ButtonLogFileSelect, StaticLogFile}));

    SoundOutputDeviceLabel = newLabel("SoundOutputDeviceLabel", QStringLiteral("Sound Output Device:"), page);
    PopupMenuSoundDevice = named(new QComboBox(page), "PopupMenuSoundDevice");
    PopupMenuSoundDevice->setMinimumContentsLength(16);
    // Sizes the box by the minimum length set above rather than by its entries, so a long device
    // name cannot widen the column.
    PopupMenuSoundDevice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    EditLeftChannel = newNumberField("EditLeftChannel", 36, page);
    EditRightChannel = newNumberField("EditRightChannel", 36, page);
    SoundOutputDeviceLabel->setBuddy(PopupMenuSoundDevice);
    left->addLayout(row({SoundOutputDeviceLabel, PopupMenuSoundDevice, EditLeftChannel, EditRightChannel}));
    // The device list is filled here, while the window is being built; Event_Open() does not touch
    // it.
    PopupMenuSoundDevice_Open();

    CheckBoxUseSerialPort = named(new QCheckBox(QStringLiteral("Use Serial Port:"), page), "CheckBoxUseSerialPort");
    serialPopup = named(new QComboBox(page), "serialPopup");
    serialPopup->setMinimumContentsLength(12);
    serialPopup->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CheckBoxDropDtrOnPause = newCheck(generalCheck("CheckBoxDropDtrOnPause"), page);
    left->addLayout(row({CheckBoxUseSerialPort, serialPopup, CheckBoxDropDtrOnPause}));
    left->addStretch();
    // Fills the list according to the stored serial-port setting, before the check box itself is
    // set in Event_Open().
    serialPopup_Open();

    auto* right = new QVBoxLayout;
    CheckBoxReloadSoundFiles = newCheck(generalCheck("CheckBoxReloadSoundFiles"), page);
    CheckBoxBackupRacks = newCheck(generalCheck("CheckBoxBackupRacks"), page);
    CheckBoxAlternatePlayer = newCheck(generalCheck("CheckBoxAlternatePlayer"), page);
    LabelUseQuickTime = newLabel("LabelUseQuickTime",
                                 QStringLiteral("Note: If you change this, Velmora will immediately quit and restart "),
                                 page);
    LabelUseQuickTime->setWordWrap(true);
    for (QWidget* control : std::initializer_list<QWidget*>{CheckBoxReloadSoundFiles, CheckBoxBackupRacks,
                                                            CheckBoxAlternatePlayer, LabelUseQuickTime})
        right->addWidget(control);
    right->addStretch();

    auto* columns = new QHBoxLayout(page);
    // The stretch factors share the width 3 to 2 in favour of the left column, which holds the
    // rows with several controls.
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);
    PrefsTabPanel->addTab(page, QStringLiteral("General"));
}

void PrefsWindow::createCartControls()
{
    auto* page = new QWidget;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    // For 20 rows this is 19, the flash row, which the loop leaves out so that it can share a line
    // with its number field.
    const int lastLine = int(std::size(cartChecks)) - 1;
    for (int index = 0; index < lastLine; ++index)
        (index < cartColumnLength ? left : right)->addWidget(newCheck(cartChecks[index], page));
    CheckBoxFlashCart = newCheck(cartChecks[lastLine], page);
    EditFlashSeconds = newNumberField("EditFlashSeconds", 50, page);
    FlashSecondsUnitLabel = newLabel("FlashSecondsUnitLabel", QStringLiteral("seconds"), page);
    right->addLayout(row({CheckBoxFlashCart, EditFlashSeconds, FlashSecondsUnitLabel}));
    left->addStretch();
    right->addStretch();

    auto* columns = new QHBoxLayout(page);
    columns->addLayout(left);
    columns->addLayout(right);
    PrefsTabPanel->addTab(page, QStringLiteral("Carts"));
}

void PrefsWindow::Event_Open()
{
    App& a = app();
    const Preferences& p = a.preferences();
    // The tab signal is already connected, so a change of tab here calls PrefsTabPanel_Change(),
    // which stores the same index again.
    PrefsTabPanel->setCurrentIndex(int(a.lastPrefsPanel()));
    forEachCheck([this, &p](const CheckSetting& check) {
        // The result is used without a null check, so each table row must have a box with exactly
        // that object name somewhere in this window.
        findChild<QCheckBox*>(QString::fromLatin1(check.name))->setChecked(p.*check.setting);
    });
    // Shown inverted: noUpdateCheck false means the box is checked.
    CheckBoxUpdateCheck->setChecked(!p.noUpdateCheck);
    EditTimeOffset->setText(numberText(p.timeOffset, false));
    EditLeftChannel->setText(numberText(p.prefsLeftCh, true));
    EditRightChannel->setText(numberText(p.prefsRightCh, true));
    EditFlashSeconds->setText(numberText(p.prefsFlashTime, false));
    serialPopup->setEnabled(p.prefsUseSerialPort);
    CheckBoxDropDtrOnPause->setEnabled(p.prefsUseSerialPort);
    CheckBoxUseSerialPort->setChecked(p.prefsUseSerialPort);
    // Reads the box that the loop above has just set, so it has to come after it.
    StaticLogFile->setEnabled(CheckLogFilesPlayed->isChecked());
    // A working copy: the file button changes only this member, and the preferences get it on OK.
    logFile = p.prefsLogFile;
    ShowLogFileName();
    // The user cannot change this box, so OK stores the value that was loaded here. The note about
    // restarting has no use then and is hidden.
    CheckBoxAlternatePlayer->setEnabled(false);
    LabelUseQuickTime->hide();
}

void PrefsWindow::OKPushButton_Action()
{
    App& a = app();
    // The settings as they stand now: the serial-port controls and the MIDI
    // window may have changed theirs since this window opened.
    Preferences edited = a.preferences();
    forEachCheck([this, &edited](const CheckSetting& check) {
        edited.*check.setting = findChild<QCheckBox*>(QString::fromLatin1(check.name))->isChecked();
    });
    edited.noUpdateCheck = !CheckBoxUpdateCheck->isChecked();
    // The template argument is the stored width: 32 bits for the time offset, 16 bits for the
    // channels and the flash time.
    edited.timeOffset = storedNumber<qint32>(EditTimeOffset);
    edited.prefsLeftCh = storedNumber<qint16>(EditLeftChannel);
    edited.prefsRightCh = storedNumber<qint16>(EditRightChannel);
    edited.prefsFlashTime = storedNumber<qint16>(EditFlashSeconds);
    edited.soundOutputDevice = OutputDeviceMenu::Chosen(*PopupMenuSoundDevice);
    edited.prefsLogFile = logFile;
    // Stored before the calls below, so that whatever they read from the preferences is already
    // the new set.
    a.setPreferences(edited);
    a.OutputNamesChanged();
    close();
    a.UpdateAllRacksAndCarts();
}

// Nothing has to be undone, as the edits live only in the controls and logFile. Changes made
// through the serial-port controls and the chosen tab are already in App and stay.
void PrefsWindow::CancelPushButton_Action()
{
    close();
}

void PrefsWindow::reject()
{
    CancelPushButton_Action();
}

void PrefsWindow::closeEvent(QCloseEvent* event)
{
    // Does not call QDialog::closeEvent(), which would call reject() on a visible dialog and so
    // come back to close().
    event->accept();
}

void PrefsWindow::PrefsTabPanel_Change()
{
    app().setLastPrefsPanel(PrefsTabPanel->currentIndex());
}

void PrefsWindow::CheckBoxUseSerialPort_Action()
{
    App& a = app();
    // Takes effect at once and is not reverted by Cancel. The lines below read the setting back,
    // so it must be stored first.
    a.setPreference(&Preferences::prefsUseSerialPort, CheckBoxUseSerialPort->isChecked());
    serialPopup->setEnabled(a.preferences().prefsUseSerialPort);
    CheckBoxDropDtrOnPause->setEnabled(a.preferences().prefsUseSerialPort);
    FillSerialPopup();
    // Switched off, the tally must stop signalling; switched on, it follows
    // playback again on the port chosen before.
    if (a.preferences().prefsUseSerialPort) {
        a.OpenOurSerialPort();
    } else {
        // The output is switched off while the port is still open, and only then is the port
        // closed.
        a.SetSerialOutput(false);
        a.CloseOurSerialPort();
    }
}

void PrefsWindow::serialPopup_Change()
{
    App& a = app();
    // With the serial port off the list is empty, so there is no name worth storing.
    if (!a.preferences().prefsUseSerialPort)
        return;
    // The entry's text is stored as it stands, so choosing the first entry stores "None". The name
    // goes in before the port is opened, so that opening can use it.
    a.setPreference(&Preferences::ourSerialPort, serialPopup->currentText());
    a.OpenOurSerialPort();
}

void PrefsWindow::serialPopup_Open()
{
    FillSerialPopup();
}

void PrefsWindow::FillSerialPopup()
{
    serialPopup->clear();
    if (!app().preferences().prefsUseSerialPort)
        return;
    serialPopup->addItem(QStringLiteral("None"));
    // Index 0 is "None", so port i sits at i + 1: if the stored port is the second one found, i is
    // 1 and entry 2 is selected. If the stored port is not in the list, "None" is shown but the
    // stored name stays until the user picks an entry.
    int selected = 0;
    const QStringList ports = app().tallyPortFactory().availablePorts();
    for (int i = 0; i < ports.size(); ++i) {
        serialPopup->addItem(ports[i]);
        if (ports[i] == app().preferences().ourSerialPort)
            selected = i + 1;
    }
    serialPopup->setCurrentIndex(selected);
}

void PrefsWindow::PopupMenuSoundDevice_Open()
{
    App& a = app();
    OutputDeviceMenu::Fill(*PopupMenuSoundDevice, QStringLiteral("Default"), a.outputDevices(),
                           a.preferences().soundOutputDevice);
}

void PrefsWindow::CheckLogFilesPlayed_Action()
{
    // Only the file name is greyed out; the button stays usable, so a file can be chosen before
    // logging is switched on.
    StaticLogFile->setEnabled(CheckLogFilesPlayed->isChecked());
}

void PrefsWindow::ButtonLogFileSelect_Action()
{
    const QString chosen = app().fileDialogs().SaveFile(QString(), QStringLiteral("Untitled"));
    // An empty result means no file was chosen, and the earlier choice is kept.
    if (!chosen.isEmpty())
        logFile = chosen;
    ShowLogFileName();
}

void PrefsWindow::ShowLogFileName()
{
    // Shows only the last part of the path: /data/played.txt appears as played.txt, while logFile
    // keeps the full path.
    StaticLogFile->setText(logFile.isEmpty() ? QStringLiteral("-") : QFileInfo(logFile).fileName());
}
