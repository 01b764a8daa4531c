/*
 * Lets the user lock racks against changes and choose the password that unlocks them.
 * ShowGuarded() takes the menu command either straight here or to the password prompt, depending
 * on whether a password hash is stored. The constructor lays out the controls, fills them from the
 * preferences and the handed over text, then shows the window. Edits stay in the controls until
 * OKButton_Action() copies them into the preferences. Cancel and Escape just close, and OK, Cancel
 * and Escape alike run closeEvent(), which wipes the password field.
 */
#include "prefs/locksettingswindow.h"

#include "app/app.h"
#include "app/lockpassword.h"
#include "platform/ui/windowstack.h"
#include "prefs/utilitywindowframe.h"
#include "prefs/verifylockpwdwindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

const QString explanation = QStringLiteral(
    "When checked, the user will not be allowed to make changes to racks and carts.\n\n"
    "This is to prevent undesired or unauthorized changes to settings.\n\n"
    "To be able to make changes again, uncheck this checkbox.\n\n"
    "Warning - If you lock the racks and forget the password, we will not be able to help you unlock it, "
    "so please do not ask for technical support.");

} // namespace

// The controls take content_ as their parent in the initializer list, so content_ must stay
// declared ahead of them in the class: members are built in declaration order, not in the order
// written here.
LockSettingsWindow::LockSettingsWindow(const QString& handedOverPassword, QWidget* parent)
    : QDialog(parent), content_(new QWidget(this)),
      LockRacksCheckBox(UtilityWindowFrame::place(new QCheckBox(QStringLiteral("Lock racks to prevent changes"), content_),
                                                  "LockRacksCheckBox", {20, 14, 425, 20})),
      LockPwdLabel(UtilityWindowFrame::place(new QLabel(QStringLiteral("Password to unlock (optional):"), content_),
                                             "LockPwdLabel", {20, 46, 200, 22})),
      LockPwdTextField(UtilityWindowFrame::place(new QLineEdit(content_), "LockPwdTextField", {225, 46, 150, 22})),
      ShowPwdCheckbox(UtilityWindowFrame::place(new QCheckBox(QStringLiteral("Show"), content_), "ShowPwdCheckbox",
                                                {385, 46, 60, 22})),
      ExplanationLabel(UtilityWindowFrame::place(new QLabel(explanation, content_), "ExplanationLabel", {20, 80, 425, 170})),
      OKButton(UtilityWindowFrame::place(new QPushButton(QStringLiteral("OK"), content_), "OKButton", {365, 265, 80, 24})),
      CancelButton(UtilityWindowFrame::place(new QPushButton(QStringLiteral("Cancel"), content_), "CancelButton",
                                             {265, 265, 80, 24}))
{
    setWindowTitle(QStringLiteral("Untitled"));
    UtilityWindowFrame::install(this, content_, {465, 305}, true);

    LockPwdLabel->setTextFormat(Qt::PlainText);
    ExplanationLabel->setTextFormat(Qt::PlainText);
    ExplanationLabel->setWordWrap(true);
    ExplanationLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ExplanationLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    LockPwdTextField->setEchoMode(QLineEdit::Password);
    OKButton->setDefault(true);
    connect(ShowPwdCheckbox, &QCheckBox::clicked, this, &LockSettingsWindow::ShowPwdCheckbox_Action);
    connect(OKButton, &QPushButton::clicked, this, &LockSettingsWindow::OKButton_Action);
    connect(CancelButton, &QPushButton::clicked, this, &LockSettingsWindow::CancelButton_Action);

    // Chained pairs give the order: lock box, OK, Cancel, password field, Show box.
    setTabOrder(LockRacksCheckBox, OKButton);
    setTabOrder(OKButton, CancelButton);
    setTabOrder(CancelButton, LockPwdTextField);
    setTabOrder(LockPwdTextField, ShowPwdCheckbox);

    LockRacksCheckBox_Open();
    Event_Open(handedOverPassword);
    show();
}

void LockSettingsWindow::ShowGuarded()
{
    if (app().preferences().prefsLockPwd.isEmpty())
        ShowShared();
    else
        VerifyLockPwdWindow::ShowShared();
}

LockSettingsWindow* LockSettingsWindow::ShowShared(const QString& handedOverPassword)
{
    static QPointer<LockSettingsWindow> shared;
    // The QPointer turns null when the window is destroyed, so the next call builds a new one
    // instead of using a dead pointer.
    if (!shared)
        shared = new LockSettingsWindow(handedOverPassword);
    app().windowStack().showAndRaise(shared);
    return shared;
}

void LockSettingsWindow::LockRacksCheckBox_Open()
{
    LockRacksCheckBox->setChecked(app().preferences().prefsDisallowChanges);
}

void LockSettingsWindow::Event_Open(const QString& handedOverPassword)
{
    LockPwdTextField->setText(handedOverPassword);
}

void LockSettingsWindow::ShowPwdCheckbox_Action()
{
    LockPwdTextField->setEchoMode(ShowPwdCheckbox->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

void LockSettingsWindow::OKButton_Action()
{
    // Starts from a copy of the current settings so that the other preferences keep their values.
    Preferences edited = app().preferences();
    edited.prefsDisallowChanges = LockRacksCheckBox->isChecked();
    // Only the hash is stored, made with the app's iteration count. The text cannot be filled back
    // in from the settings, which is why the field opens with the handed over text.
    edited.prefsLockPwd = LockPassword::hash(LockPwdTextField->text(), app().lockPasswordIterations());
    app().setPreferences(edited);
    close();
}

void LockSettingsWindow::CancelButton_Action()
{
    close();
}

void LockSettingsWindow::reject()
{
    CancelButton_Action();
}

void LockSettingsWindow::closeEvent(QCloseEvent* event)
{
    // The typed password should not outlive the window in its memory.
    LockPwdTextField->clear();
    // Accepted here rather than passed to QDialog::closeEvent(), which calls reject() on a visible
    // dialog, and reject() leads back to close().
    event->accept();
}
