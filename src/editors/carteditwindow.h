#pragma once

#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QString>

class CartClass;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class SwatchCanvas;

// The cart options dialog: edits a copy of one cart's settings and writes
// them into the cart only on Save. One shared instance, made on first use and
// destroyed when it closes; not modal.
class CartEditWindow : public QDialog {
    Q_OBJECT

public:
    explicit CartEditWindow(QWidget* parent = nullptr);
    ~CartEditWindow() override;

    // The open dialog, or a new one with the designed initial texts.
    static CartEditWindow* Shared();
    // The open dialog, none while it is closed.
    static CartEditWindow* Current();
    // What a Ctrl-click or right-click on an idle cart opens.
    static void OpenFor(CartClass* cart);
    // Makes the carts open this dialog.
    static void install();

    // The cart being edited; none once it went away.
    QPointer<CartClass> cart;
    QColor buttonColor;
    QString fileSpec; // the file the cart will hold after Save; empty for none
    QColor textColor;

    void OKButton_Action();
    void CancelButton_Action();
    void ClearButton_Action();
    void SelectSoundFileButton_Action();
    void DetailsButton_Action();
    void SetButtonColorPushButton_Action();
    void MidiLearnTimer_Action();
    void SetInOutPushButton_Action();
    void SetTextColorPushButton_Action();
    void Event_Close();

    void Init(CartClass* newCart);
    void UpdateCart();
    void SetSoundOutputDevice();
    void UpdateFadeControls();

    static constexpr int contentWidth = 420;
    static constexpr int contentHeight = 528;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // The panel under the menu bar that holds the controls; made first.
    QWidget* content_;

public:
    QLabel* TitleLabel;
    QLineEdit* TitleEditField;
    QPushButton* SelectSoundFileButton;
    QPushButton* DetailsButton;
    QLabel* FilenameStaticText;
    QLabel* HotKeyLabel;
    QLineEdit* HotkeyEditField;
    QLabel* MidiLabel;
    QLineEdit* CartEditMIDIChannel;
    QLineEdit* CartEditMIDI;
    QLabel* FadeRateLabel;
    QLineEdit* FadeRateEditField;
    QCheckBox* AbortCheckBox;
    QCheckBox* LockVolumeCheckBox;
    QCheckBox* CheckClickRestarts;
    QCheckBox* LoopCheckBox;
    QCheckBox* DisableCheckBox;
    QCheckBox* PlayBackwardsCheck;
    QCheckBox* ClickStartAbortsOthers;
    QCheckBox* ClickPausesPlayback;
    QCheckBox* FadeoutCartOnClickCheckbox;
    QCheckBox* CheckQueuePlayback;
    QCheckBox* CheckBoxFadeIn;
    QLabel* FadeoutLabel;
    QLineEdit* EditFadeout;
    QCheckBox* CheckBoxReloadSoundFile;
    QCheckBox* CheckBoxDontMarkPlayed;
    QPushButton* SetButtonColorPushButton;
    SwatchCanvas* ButtonColorCanvas;
    QPushButton* SetInOutPushButton;
    QPushButton* SetTextColorPushButton;
    SwatchCanvas* TextColorCanvas;
    QCheckBox* CheckBoxBoldText;
    QLabel* RateLabel;
    QLineEdit* EditRate;
    QLabel* PitchLabel;
    QLineEdit* EditPitch;
    QLabel* RepeatLabel;
    QLineEdit* EditRepeat;
    QComboBox* PopupSoundOutputDevice;
    QLabel* LeftChannelLabel;
    QLineEdit* EditLeftChannel;
    QLabel* RightChannelLabel;
    QLineEdit* EditRightChannel;
    QPushButton* CancelButton;
    QPushButton* ClearButton;
    QPushButton* OKButton;
    QTimer* MidiLearnTimer;

private:
    QLabel* NewLabel(const char* name, const QString& text, const QRect& geometry);
    QLineEdit* NewField(const char* name, const QRect& geometry);
    QPushButton* NewButton(const char* name, const QString& caption, const QRect& geometry);
    QCheckBox* NewCheckBox(const char* name, const QString& caption, const QRect& geometry);
    void ConnectCommands();
    void SetTabOrder();
    void LoadFromCart();
    void LoadCheckBoxes();
    void StoreCheckBoxes();
    void PlaceAtRememberedPosition();
    void PickColor(QColor& color, SwatchCanvas* swatch);
    void ShowFile(const QString& path);
};
