#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QCloseEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The global settings of App in two tabs. Filled from App when it opens and
// copied back by OK; Cancel drops every edit. Only the tab shown and the
// serial-port controls reach App at once. Not modal; at most one is open.
class PrefsWindow : public QDialog {
    Q_OBJECT

public:
    explicit PrefsWindow(QWidget* parent = nullptr);

    // The open window brought to the front with its edits, or a new one.
    static PrefsWindow* ShowShared();

    // The played-files log as chosen here; empty for none.
    QString logFile;

    void init() {}
    void Event_Open();
    void OKPushButton_Action();
    void CancelPushButton_Action();
    void PrefsTabPanel_Change();

    void CheckBoxUseSerialPort_Action();
    void serialPopup_Change();
    void serialPopup_Open();
    void PopupMenuSoundDevice_Open();
    void CheckLogFilesPlayed_Action();
    void ButtonLogFileSelect_Action();

    // Escape: Cancel.
    void reject() override;

protected:
    // The window manager's close: Cancel, as the window has no close box.
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void createGeneralControls();
    void createCartControls();
    // The port-list fill: "None" and the system's ports while the tally is on.
    void FillSerialPopup();
    void ShowLogFileName();

    // The panel under the menu bar that holds the controls; made first.
    QWidget* content_;

public:
    QTabWidget* PrefsTabPanel = nullptr;
    QPushButton* CancelPushButton = nullptr;
    QPushButton* OKPushButton = nullptr;

    // "General"
    QCheckBox* CheckIRRemote = nullptr;
    QCheckBox* CheckLoadToRam = nullptr;
    QCheckBox* CheckBoxCopyFilesToVelmora = nullptr;
    QCheckBox* CheckBoxUpdateCheck = nullptr;
    QLabel* TimeOffsetLabel = nullptr;
    QLineEdit* EditTimeOffset = nullptr;
    QLabel* TimeOffsetUnitLabel = nullptr;
    QCheckBox* CheckLogFilesPlayed = nullptr;
    QPushButton* ButtonLogFileSelect = nullptr;
    QLabel* StaticLogFile = nullptr;
    QLabel* SoundOutputDeviceLabel = nullptr;
    QComboBox* PopupMenuSoundDevice = nullptr;
    QLineEdit* EditLeftChannel = nullptr;
    QLineEdit* EditRightChannel = nullptr;
    QCheckBox* CheckBoxUseSerialPort = nullptr;
    QComboBox* serialPopup = nullptr;
    QCheckBox* CheckBoxDropDtrOnPause = nullptr;
    QCheckBox* CheckBoxReloadSoundFiles = nullptr;
    QCheckBox* CheckBoxBackupRacks = nullptr;
    QCheckBox* CheckBoxAlternatePlayer = nullptr;
    QLabel* LabelUseQuickTime = nullptr;

    // "Carts": the check boxes are found by name; the flash line is here.
    QCheckBox* CheckBoxFlashCart = nullptr;
    QLineEdit* EditFlashSeconds = nullptr;
    QLabel* FlashSecondsUnitLabel = nullptr;
};
