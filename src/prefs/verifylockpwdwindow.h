#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the lock password before the lock settings open. Not modal; at
// most one is open at a time. It has no close box: OK with the right
// password, Cancel or the Close Window command close it.
class VerifyLockPwdWindow : public QDialog {
    Q_OBJECT

public:
    explicit VerifyLockPwdWindow(QWidget* parent = nullptr);

    // The open prompt brought to the front, or a new one.
    static VerifyLockPwdWindow* ShowShared();

    void ShowPwdCheckbox_Action();
    void OKButton_Action();
    void CancelButton_Action();

    void reject() override;

private:
    // The panel under the menu bar that holds the controls; made first.
    QWidget* content_;

public:
    QLabel* PwdPromptLabel;
    QLineEdit* PwdTextField;
    QCheckBox* ShowPwdCheckbox;
    QPushButton* OKButton;
    QPushButton* CancelButton;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Whether the typed text is the stored password; a value kept in the
    // clear by an earlier release is replaced by its hashed form on a match.
    static bool PasswordMatches(const QString& typed);
};
