#pragma once

#include <QDialog>
#include <QPointer>

class CartClass;
class CartEditWindow;
class QCheckBox;
class QKeyEvent;
class QShowEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QSlider;
class QTimer;
class SetCutCanvas;
class WaveformPeaks;

// The in and out point editor: sets where a cart starts and stops inside its
// file and its three fade settings, previewing the cart itself. Each opening
// is a window of its own; not modal.
class CartSetInOutWindow : public QDialog {
    Q_OBJECT

public:
    explicit CartSetInOutWindow(QWidget* parent = nullptr);
    ~CartSetInOutWindow() override;

    QPointer<CartClass> cart;
    double oldStartOffset = 0.0;
    double oldEndOffset = 0.0;
    double secondsToDisplay = 0.0;
    bool endEditOffsetFocus = false;
    bool endEditTimeFocus = false;
    bool oldFadeInCart = false;
    qint64 oldFadeOutTime = 0;
    qint64 oldFadeRate = 0;
    QPointer<CartEditWindow> theParent; // none once the options dialog closed

    void EditEndOffset_TextChange();
    void EditEndOffset_GotFocus();
    void EditEndOffset_LostFocus();
    void EditStartOffset_TextChange();
    void OKButton_Action();
    void CancelButton_Action();
    void BevelButtonPlay_Action();
    void BevelButtonStop_Action();
    void PreviewTimer_Action();
    void EditEndTime_TextChange();
    void EditEndTime_GotFocus();
    void EditEndTime_LostFocus();
    void ZoomSlider_ValueChanged();
    void WaveformScrollBar_ValueChanged();
    void BevelButtonPause_Action();

    void init(CartClass* newCart);
    void UpdateCart();
    void UnUpdateCart();
    void SetAudioDataDisplay();
    void DoPlay();
    void UndoScrubPlay() {}
    void HideControls();

    // The sample block's decoder, for callers that wait for it.
    WaveformPeaks& peaks() const { return *peaks_; }

    static constexpr int designedHeight = 464;
    static constexpr int shrunkHeight = 164;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* content_;

public:
    SetCutCanvas* WaveformCanvas;
    QScrollBar* WaveformScrollBar;
    QLabel* MouseHintLabel;
    QLabel* CurrentCaptionLabel;
    QLabel* LabelCurrentSeconds;
    QLabel* LengthCaptionLabel;
    QLabel* LabelLength;
    QSlider* ZoomSlider;
    QLabel* InLabel;
    QLineEdit* EditStartOffset;
    QLabel* OutLabel;
    QLineEdit* EditEndTime;
    QLabel* FromEndLabel;
    QLineEdit* EditEndOffset;
    QPushButton* BevelButtonPlay;
    QPushButton* BevelButtonPause;
    QPushButton* BevelButtonStop;
    QLabel* FadeRateLabel;
    QLineEdit* FadeRateEditField;
    QLabel* FadeoutFromEndLabel;
    QLineEdit* EditFadeout;
    QCheckBox* CheckBoxFadeIn;
    QPushButton* CancelButton;
    QPushButton* OKButton;
    QTimer* PreviewTimer;

private:
    QLabel* NewLabel(const char* name, const QString& text, const QRect& geometry);
    QLineEdit* NewField(const char* name, const QRect& geometry);
    QPushButton* NewBevel(const char* name, const QString& caption, const QRect& geometry);
    void ConnectHandlers();
    void FillFromCart();
    void SetUpZoom();
    // The cart's player when it has audio, else none.
    class SoundPlayer* player() const;
    double duration() const;
    bool DisplayShown() const;
    void RedrawDisplay();
    // The bottom-kept controls, moved up when the window shrinks.
    QList<QWidget*> BottomControls() const;

    WaveformPeaks* peaks_;
    bool connected_ = false; // the cart had a player at init: the fields hold its values
};
