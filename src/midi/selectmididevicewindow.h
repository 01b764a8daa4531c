#pragma once

#include <QDialog>
#include <array>

class QCheckBox;
class QCloseEvent;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
struct Preferences;

// "MIDI Management": the MIDI input device, the MIDI switch and the triggers
// of the fourteen application actions, learned from the device or typed. The
// fields are a working copy that reaches the application only with OK. While
// the window is open the application's MIDI dispatch leaves the stream to
// the learn timer, so no action fires during learning. At most one is open;
// it has no close box and no Cancel, Return is OK and Escape does nothing.
class SelectMIDIDeviceWindow : public QDialog {
    Q_OBJECT

public:
    static constexpr int actionCount = 14;

    // One action row; code is the row's number from 1 at the top.
    struct Row {
        QPushButton* learn;
        QLineEdit* channel;
        QLineEdit* note;
    };

    explicit SelectMIDIDeviceWindow(QWidget* parent = nullptr);

    // The open window brought to the front with its unsaved fields, or a new one.
    static SelectMIDIDeviceWindow* ShowShared();

    void Event_Open();
    void CreateDeviceList();
    void MidiDevicePopup_Change();
    void CheckMIDI_Action();
    // The learn button of the row `code` arms that row when none is armed.
    void LearnButton_Action(int code);
    void PushButtonClear_Action();
    void OKButton_Action();
    void MidiLearnTimer_Action();

    const Row& row(int code) const { return rows_[size_t(code - 1)]; }

    // The armed row's code, 0 when none is armed.
    int noteCommandGetting = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The panel under the menu bar that holds the controls; made first.
    QWidget* content_;

public:
    QLabel* MidiDeviceLabel;
    QComboBox* MidiDevicePopup;
    QCheckBox* CheckMIDI;
    QPushButton* PushButtonClear;
    QPushButton* OKButton;
    QTimer* MidiLearnTimer;

private:
    std::array<Row, actionCount> rows_{};

    QPushButton* NewButton(const char* name, const QString& caption, const QRect& geometry);
    QLineEdit* NewField(const char* name, const QRect& geometry);
    void MakeRows();
    void ConnectCommands();
    void FillFields();
    void StoreFields(Preferences& edited);
    void SetFieldsEnabled(bool enabled);
    void SetRowLook(int code, bool armed);
    void Capture(qint64 data1, qint64 channel);
};
