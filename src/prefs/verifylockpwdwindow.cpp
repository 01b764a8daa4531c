/*
 * Compares the typed password with the stored one and, on a match, passes it to the lock settings
 * window and closes. A wrong entry brings a message and leaves the prompt open for another try.
 * OK, Cancel and Escape all go through close() to closeEvent, which empties the field before the
 * window is deleted.
 */
#include "prefs/verifylockpwdwindow.h"

#include "app/app.h"
#include "app/lockpassword.h"
#include "platform/ui/messageboxes.h"
#include "platform/ui/windowstack.h"
#include "prefs/locksettingswindow.h"
#include "prefs/utilitywindowframe.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

// Members are initialised in the order the header declares them, so content_ must stay declared
// ahead of the controls that take it as parent.
VerifyLockPwdWindow::VerifyLockPwdWindow(QWidget* parent)
    : QDialog(parent), content_(new QWidget(this)),
      PwdPromptLabel(UtilityWindowFrame::place(new QLabel(QStringLiteral("Enter the lock password:"), content_),
                                               "PwdPromptLabel", {20, 14, 299, 20})),
      PwdTextField(UtilityWindowFrame::place(new QLineEdit(content_), "PwdTextField", {20, 42, 230, 22})),
      ShowPwdCheckbox(UtilityWindowFrame::place(new QCheckBox(QStringLiteral("Show"), content_), "ShowPwdCheckbox",
                                                {260, 42, 59, 22})),
      OKButton(UtilityWindowFrame::place(new QPushButton(QStringLiteral("OK"), content_), "OKButton", {239, 104, 80, 24})),
      CancelButton(UtilityWindowFrame::place(new QPushButton(QStringLiteral("Cancel"), content_), "CancelButton",
                                             {139, 104, 80, 24}))
{
    setWindowTitle(QStringLiteral("Authenticate"));
    UtilityWindowFrame::install(this, content_, {339, 144}, false);

    PwdPromptLabel->setTextFormat(Qt::PlainText);
    PwdTextField->setEchoMode(QLineEdit::Password);
    OKButton->setDefault(true);
    connect(ShowPwdCheckbox, &QCheckBox::clicked, this, &VerifyLockPwdWindow::ShowPwdCheckbox_Action);
    connect(OKButton, &QPushButton::clicked, this, &VerifyLockPwdWindow::OKButton_Action);
    connect(CancelButton, &QPushButton::clicked, this, &VerifyLockPwdWindow::CancelButton_Action);

    setTabOrder(PwdTextField, OKButton);
    setTabOrder(OKButton, CancelButton);
    setTabOrder(CancelButton, ShowPwdCheckbox);
    show();
    PwdTextField->setFocus();
}

VerifyLockPwdWindow* VerifyLockPwdWindow::ShowShared()
{
    // This pointer turns null when the closed window is deleted, so the next call makes a fresh
    // prompt instead of reaching a dead one.
    static QPointer<VerifyLockPwdWindow> shared;
    if (!shared)
        shared = new VerifyLockPwdWindow;
    app().windowStack().showAndRaise(shared);
    return shared;
}

void VerifyLockPwdWindow::ShowPwdCheckbox_Action()
{
    PwdTextField->setEchoMode(ShowPwdCheckbox->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

void VerifyLockPwdWindow::OKButton_Action()
{
    const QString typed = PwdTextField->text();
    if (!PasswordMatches(typed)) {
        app().messages().Show(QStringLiteral("Incorrect password"));
        return;
    }
    LockSettingsWindow::ShowShared(typed);
    close();
}

void VerifyLockPwdWindow::CancelButton_Action()
{
    close();
}

// Escape arrives here; sending it through close() makes closeEvent run and empty the field.
void VerifyLockPwdWindow::reject()
{
    CancelButton_Action();
}

void VerifyLockPwdWindow::closeEvent(QCloseEvent* event)
{
    // The typed password should not outlive the window in its memory.
    PwdTextField->clear();
    // QDialog's own closeEvent calls reject(), which here calls close() again, so the event is
    // accepted directly.
    event->accept();
}

bool VerifyLockPwdWindow::PasswordMatches(const QString& typed)
{
    const QString& stored = app().preferences().prefsLockPwd;
    if (LockPassword::isStoredForm(stored))
        return LockPassword::verify(typed, stored);
    if (typed != stored)
        return false;
    // Hashing waits for a match because only then is the typed text known to be right. The
    // reference in stored may alias the preference being replaced, so nothing reads it after this
    // call.
    app().setPreference(&Preferences::prefsLockPwd, LockPassword::hash(typed, app().lockPasswordIterations()));
    return true;
}
