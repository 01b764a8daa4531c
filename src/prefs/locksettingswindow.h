#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Edits the settings lock and its optional password. Not modal; at most one
// is open at a time. Nothing is written to disk here: the settings reach the
// preferences file when the program quits.
class LockSettingsWindow : public QDialog {
    Q_OBJECT

public:
    explicit LockSettingsWindow(const QString& handedOverPassword = {}, QWidget* parent = nullptr);

    // The menu command: this window directly when no password is set,
    // otherwise the password prompt in front of it.
    static void ShowGuarded();
    // The open window brought to the front with its edits intact (the handed
    // over text is then dropped), or a new one filled from the settings.
    static LockSettingsWindow* ShowShared(const QString& handedOverPassword = {});

    void LockRacksCheckBox_Open();
    void Event_Open(const QString& handedOverPassword);
    void ShowPwdCheckbox_Action();
    void OKButton_Action();
    void CancelButton_Action();

    void reject() override;

private:
    // The panel under the menu bar that holds the controls; made first.
    QWidget* content_;

public:
    QCheckBox* LockRacksCheckBox;
    QLabel* LockPwdLabel;
    QLineEdit* LockPwdTextField;
    QCheckBox* ShowPwdCheckbox;
    QLabel* ExplanationLabel;
    QPushButton* OKButton;
    QPushButton* CancelButton;

protected:
    void closeEvent(QCloseEvent* event) override;
};
