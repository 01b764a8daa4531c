/*
 * Checks how the racks lock and its optional password are edited and guarded. ShowGuarded() opens
 * the lock window directly when no password is stored, and otherwise a prompt that compares the
 * typed text with the stored password and passes it on to the lock window. Only OK in the lock
 * window writes the tick and the newly hashed password to the preferences, which are the state the
 * two windows share. Both windows are single shared instances, so tests close them and flush the
 * deferred deletes before expecting a newly loaded one.
 */
#include "app/lockpassword.h"
#include "platform/ui/windowstack.h"
#include "prefs/locksettingswindow.h"
#include "prefs/verifylockpwdwindow.h"
#include "support/apptest.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <functional>

namespace {

// Closed windows wait for a posted deletion that only an event loop or this call delivers. Until
// then a QPointer to one still reads non-null and says nothing about whether it was closed.
void releaseClosedWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Gives null both when no window is open and when the front one is of another type, so a non-null
// result proves the type as well as the position.
template <typename Window> Window* frontAs()
{
    return qobject_cast<Window*>(app().windowStack().front());
}

} // namespace

// Tests that prepare a stored password themselves read the lowered iteration count back from the
// App, so their hashes are as cheap as those the windows make.
class LockWindowsTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Hashing at full cost would make every store here take 50 ms.
        application->setLockPasswordIterations(1000);
    }
    void TearDown() override
    {
        // A window left open would outlive this test's App.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<LockSettingsWindow*>(window) || qobject_cast<VerifyLockPwdWindow*>(window))
                window->close();
        releaseClosedWindows();
        AppTest::TearDown();
    }
    // The prompt for `typed` after a password was set, OK pressed.
    QPointer<VerifyLockPwdWindow> typeIntoPrompt(const QString& typed)
    {
        // A password must already be stored. Without one the lock window comes to the front, the
        // cast gives null and the lines below dereference it. A prompt still open after a refusal
        // is used again, and its old text is replaced.
        LockSettingsWindow::ShowGuarded();
        QPointer<VerifyLockPwdWindow> prompt = frontAs<VerifyLockPwdWindow>();
        prompt->PwdTextField->setText(typed);
        prompt->OKButton_Action();
        releaseClosedWindows();
        // The result doubles as the verdict: null when the password was accepted and the prompt
        // deleted, non-null when it was refused and the prompt stayed.
        return prompt;
    }
};

// Both lock states are tried because the stored password, not the lock, decides whether a prompt
// comes first.
TEST_F(LockWindowsTest, WithoutAPasswordTheMenuCommandOpensTheLockWindowShowingTheLock)
{
    for (const bool locked : {false, true}) {
        app().setPreference(&Preferences::prefsDisallowChanges, locked);
        LockSettingsWindow::ShowGuarded();
        QPointer<LockSettingsWindow> window = frontAs<LockSettingsWindow>();
        ASSERT_NE(window, nullptr) << "locked " << locked;
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Untitled"));
        EXPECT_FALSE(window->isModal());
        EXPECT_EQ(window->LockRacksCheckBox->parentWidget()->size(), QSize(465, 305));
        EXPECT_NE(window->findChild<QMenuBar*>("MenuBar"), nullptr);
        // Looking the box up by object name also checks that the name is set, which the member
        // pointer alone would not show.
        EXPECT_EQ(window->findChild<QCheckBox*>("LockRacksCheckBox")->isChecked(), locked);
        EXPECT_EQ(window->LockRacksCheckBox->text(), QStringLiteral("Lock racks to prevent changes"));
        EXPECT_EQ(window->LockPwdLabel->text(), QStringLiteral("Password to unlock (optional):"));
        EXPECT_TRUE(window->LockPwdTextField->text().isEmpty());
        EXPECT_EQ(window->LockPwdTextField->echoMode(), QLineEdit::Password);
        // Only the opening of the explanation is compared; the rest of the text is free to change.
        EXPECT_TRUE(window->ExplanationLabel->text().startsWith(
            QStringLiteral("When checked, the user will not be allowed to make changes to racks and carts.\n\n"
                           "This is to prevent")));
        EXPECT_TRUE(window->OKButton->isDefault());
        EXPECT_EQ(window->OKButton->text(), QStringLiteral("OK"));
        EXPECT_EQ(window->CancelButton->text(), QStringLiteral("Cancel"));
        // The window has to go before the next pass, because an open one is only brought forward
        // and would still show the previous lock state.
        window->CancelButton_Action();
        releaseClosedWindows();
        EXPECT_TRUE(window.isNull()) << "a closed window is released";
    }
}

// The password has a space at each end, so trimming anywhere between the field and the hash would
// make one of the two verify checks fail.
TEST_F(LockWindowsTest, OkStoresTheLockAndOnlyTheHashedPasswordAsTyped)
{
    LockSettingsWindow* window = LockSettingsWindow::ShowShared();
    window->LockRacksCheckBox->setChecked(true);
    window->LockPwdTextField->setText(QStringLiteral(" s3cret "));
    window->OKButton_Action();
    EXPECT_TRUE(app().preferences().prefsDisallowChanges);
    const QString stored = app().preferences().prefsLockPwd;
    EXPECT_TRUE(LockPassword::isStoredForm(stored)) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("s3cret")));
    EXPECT_TRUE(LockPassword::verify(QStringLiteral(" s3cret "), stored));
    EXPECT_FALSE(LockPassword::verify(QStringLiteral("s3cret"), stored)) << "no trimming";

    // Without the flush the shared window could still be the old one; a new one is needed for the
    // text passed below to reach the field.
    releaseClosedWindows();
    // OK is pressed without any edit, so the text handed to ShowShared() is what gets hashed
    // again.
    LockSettingsWindow::ShowShared(QStringLiteral(" s3cret "))->OKButton_Action();
    // Equal passwords give different stored texts, so a stored password can only be checked with
    // verify(), not by comparing strings.
    EXPECT_NE(app().preferences().prefsLockPwd, stored) << "a fresh salt on every store";
    EXPECT_TRUE(LockPassword::verify(QStringLiteral(" s3cret "), app().preferences().prefsLockPwd));
}

// An empty field means no password at all. Storing the hash of an empty text instead would leave
// the preference non-empty and keep the prompt coming up.
TEST_F(LockWindowsTest, OkWithAnEmptyFieldRemovesThePassword)
{
    app().setPreference(&Preferences::prefsLockPwd,
                        LockPassword::hash(QStringLiteral("pw"), app().lockPasswordIterations()));
    LockSettingsWindow* window = LockSettingsWindow::ShowShared(QStringLiteral("pw"));
    window->LockPwdTextField->clear();
    window->OKButton_Action();
    releaseClosedWindows();
    EXPECT_TRUE(app().preferences().prefsLockPwd.isEmpty());

    // With the preference empty again, the menu command takes the direct route to the lock window.
    LockSettingsWindow::ShowGuarded();
    EXPECT_NE(frontAs<LockSettingsWindow>(), nullptr) << "no prompt any more";
}

// Both settings are edited before each kind of closing, so a path that stored anything would show
// up in the tick or in the password.
TEST_F(LockWindowsTest, EveryWayOfClosingButOkLeavesBothSettingsAlone)
{
    const struct {
        const char* name;
        // Every route takes the window, though the last ignores it and goes through the App's
        // close command, which has to find the window by itself.
        std::function<void(LockSettingsWindow*)> closeWindow;
    } cases[] = {
        {"Cancel", [](LockSettingsWindow* w) { w->CancelButton_Action(); }},
        {"Escape", [](LockSettingsWindow* w) { w->reject(); }},
        {"close box", [](LockSettingsWindow* w) { w->close(); }},
        {"Close Window", [](LockSettingsWindow*) { app().FileCloseWind(); }},
    };
    // Hashed once, outside the loop: a second hash of "pw" would have another salt, and the check
    // below compares the exact stored text.
    const QString stored = LockPassword::hash(QStringLiteral("pw"), app().lockPasswordIterations());
    for (const auto& c : cases) {
        app().setPreference(&Preferences::prefsDisallowChanges, false);
        app().setPreference(&Preferences::prefsLockPwd, stored);
        QPointer<LockSettingsWindow> window = LockSettingsWindow::ShowShared(QStringLiteral("pw"));
        window->LockRacksCheckBox->setChecked(true);
        window->LockPwdTextField->setText(QStringLiteral("other"));
        c.closeWindow(window);
        releaseClosedWindows();
        EXPECT_TRUE(window.isNull()) << c.name;
        EXPECT_FALSE(app().preferences().prefsDisallowChanges) << c.name;
        EXPECT_EQ(app().preferences().prefsLockPwd, stored) << c.name;
    }
}

// The prompt comes up whether or not the racks are locked, since the password protects the lock
// setting itself.
TEST_F(LockWindowsTest, WithAPasswordTheMenuCommandAsksForItFirst)
{
    app().setPreference(&Preferences::prefsLockPwd,
                        LockPassword::hash(QStringLiteral("pw"), app().lockPasswordIterations()));
    for (const bool locked : {false, true}) {
        app().setPreference(&Preferences::prefsDisallowChanges, locked);
        LockSettingsWindow::ShowGuarded();
        QPointer<VerifyLockPwdWindow> prompt = frontAs<VerifyLockPwdWindow>();
        ASSERT_NE(prompt, nullptr) << "locked " << locked;
        EXPECT_EQ(prompt->windowTitle(), QStringLiteral("Authenticate"));
        EXPECT_FALSE(prompt->isModal());
        // The prompt has no close box in its title bar.
        EXPECT_FALSE(prompt->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        EXPECT_EQ(prompt->PwdPromptLabel->parentWidget()->size(), QSize(339, 144));
        EXPECT_EQ(prompt->PwdPromptLabel->text(), QStringLiteral("Enter the lock password:"));
        EXPECT_EQ(prompt->PwdTextField->echoMode(), QLineEdit::Password);
        EXPECT_EQ(prompt->ShowPwdCheckbox->text(), QStringLiteral("Show"));
        EXPECT_TRUE(prompt->OKButton->isDefault());
        prompt->CancelButton_Action();
        releaseClosedWindows();
        EXPECT_TRUE(prompt.isNull()) << "Cancel closes the prompt";
        // An empty window stack shows that cancelling did not let the user through to the lock
        // window.
        EXPECT_EQ(app().windowStack().front(), nullptr) << "and opens nothing";
    }
}

TEST_F(LockWindowsTest, AWrongPasswordIsRefusedAndThePromptStaysWithTheTypedText)
{
    const QString stored = LockPassword::hash(QStringLiteral("Secret"), app().lockPasswordIterations());
    app().setPreference(&Preferences::prefsLockPwd, stored);
    // The four near misses are an empty text, a different case, an added space and a missing last
    // letter. They rule out an empty text being accepted, case folding, trimming and a match on a
    // prefix.
    for (const QString& wrong : {QString(), QStringLiteral("secret"), QStringLiteral("Secret "), QStringLiteral("Secre")}) {
        messages.shown.clear();
        QPointer<VerifyLockPwdWindow> prompt = typeIntoPrompt(wrong);
        ASSERT_FALSE(prompt.isNull()) << wrong.toStdString();
        EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Incorrect password")}) << wrong.toStdString();
        EXPECT_EQ(prompt->PwdTextField->text(), wrong);
        EXPECT_EQ(frontAs<VerifyLockPwdWindow>(), prompt.data()) << "no lock window opened";
        // A refusal must not rewrite the stored text, not even as a new hash of the same password.
        EXPECT_EQ(app().preferences().prefsLockPwd, stored);
    }
}

TEST_F(LockWindowsTest, TheRightPasswordHandsItToTheLockWindowAndClosesThePrompt)
{
    app().setPreference(&Preferences::prefsLockPwd,
                        LockPassword::hash(QStringLiteral("Secret"), app().lockPasswordIterations()));
    // A refused attempt comes first, so the accepted one is typed into a prompt that has already
    // shown its message.
    typeIntoPrompt(QStringLiteral("wrong"));
    messages.shown.clear();
    QPointer<VerifyLockPwdWindow> prompt = typeIntoPrompt(QStringLiteral("Secret"));
    EXPECT_TRUE(prompt.isNull());
    EXPECT_TRUE(messages.shown.isEmpty());
    LockSettingsWindow* window = frontAs<LockSettingsWindow>();
    ASSERT_NE(window, nullptr);
    // The handed-over text keeps the password alive: OK stores whatever the field holds, and an
    // empty field would remove the password.
    EXPECT_EQ(window->LockPwdTextField->text(), QStringLiteral("Secret"));
    EXPECT_EQ(window->LockPwdTextField->echoMode(), QLineEdit::Password);
    window->OKButton_Action();
    EXPECT_TRUE(LockPassword::verify(QStringLiteral("Secret"), app().preferences().prefsLockPwd))
        << "the same password in force";
}

// A preference that is not in the hashed form is compared as plain text. The first correct entry
// replaces it with a hash at the prompt itself, without OK in the lock window.
TEST_F(LockWindowsTest, APasswordKeptInTheClearIsHashedOnTheFirstMatch)
{
    app().setPreference(&Preferences::prefsLockPwd, QStringLiteral("old one"));
    // "old" is the beginning of the stored "old one", so a comparison of prefixes would wrongly
    // accept it.
    typeIntoPrompt(QStringLiteral("old"));
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Incorrect password")});
    EXPECT_EQ(app().preferences().prefsLockPwd, QStringLiteral("old one")) << "a refusal changes nothing";

    QPointer<VerifyLockPwdWindow> prompt = typeIntoPrompt(QStringLiteral("old one"));
    EXPECT_TRUE(prompt.isNull());
    // The lock window has opened but its OK was not pressed, so the hash can only come from the
    // prompt.
    EXPECT_TRUE(LockPassword::isStoredForm(app().preferences().prefsLockPwd));
    EXPECT_TRUE(LockPassword::verify(QStringLiteral("old one"), app().preferences().prefsLockPwd));
    EXPECT_NE(frontAs<LockSettingsWindow>(), nullptr);
}

TEST_F(LockWindowsTest, AnOpenLockWindowIsBroughtForwardWithItsEditsIntact)
{
    LockSettingsWindow::ShowGuarded();
    LockSettingsWindow* window = frontAs<LockSettingsWindow>();
    window->LockRacksCheckBox->setChecked(true);
    window->LockPwdTextField->setText(QStringLiteral("draft"));
    // No password is stored yet, so this takes the direct route and has to find the open window
    // instead of building or reloading one.
    LockSettingsWindow::ShowGuarded();
    EXPECT_EQ(frontAs<LockSettingsWindow>(), window);
    EXPECT_TRUE(window->LockRacksCheckBox->isChecked());
    EXPECT_EQ(window->LockPwdTextField->text(), QStringLiteral("draft"));

    // The password is set while the lock window is open, so the next menu command goes through the
    // prompt and reaches the same window by the other route.
    app().setPreference(&Preferences::prefsLockPwd,
                        LockPassword::hash(QStringLiteral("pw"), app().lockPasswordIterations()));
    typeIntoPrompt(QStringLiteral("pw"));
    EXPECT_EQ(frontAs<LockSettingsWindow>(), window) << "the prompt brings the same window forward";
    EXPECT_EQ(window->LockPwdTextField->text(), QStringLiteral("draft")) << "the handed-over text is dropped";
    // The box was ticked above, but without OK the tick stays in the window.
    EXPECT_FALSE(app().preferences().prefsDisallowChanges);
}

TEST_F(LockWindowsTest, ShowUnmasksThePasswordWithoutTouchingIt)
{
    LockSettingsWindow* window = LockSettingsWindow::ShowShared(QStringLiteral("pw"));
    // Opened directly, so the prompt appears although no password is stored, and both windows can
    // be tested in one loop.
    VerifyLockPwdWindow* prompt = VerifyLockPwdWindow::ShowShared();
    prompt->PwdTextField->setText(QStringLiteral("typed"));
    const struct {
        const char* name;
        QCheckBox* box;
        QLineEdit* field;
        std::function<void()> action;
    } cases[] = {
        {"lock window", window->ShowPwdCheckbox, window->LockPwdTextField, [&] { window->ShowPwdCheckbox_Action(); }},
        {"prompt", prompt->ShowPwdCheckbox, prompt->PwdTextField, [&] { prompt->ShowPwdCheckbox_Action(); }},
    };
    for (const auto& c : cases) {
        const QString before = c.field->text();
        // setChecked() does not send clicked(), so the action is called by hand after each change
        // of the box.
        c.box->setChecked(true);
        c.action();
        EXPECT_EQ(c.field->echoMode(), QLineEdit::Normal) << c.name;
        c.box->setChecked(false);
        c.action();
        EXPECT_EQ(c.field->echoMode(), QLineEdit::Password) << c.name;
        EXPECT_EQ(c.field->text(), before) << c.name;
    }
}
