/*
 * Tests the prompt that cues a cart at a typed time, first the reading of the text alone, then the
 * window. The window tests get the prompt from Instance(), hand it a cart with init(), fill in the
 * time and end with OK, Return or Cancel. What counts is the state of the cart afterwards:
 * playing, paused and the player's position.
 */
#include "cart/carttestsupport.h"
#include "cart/starttimewindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <limits>

namespace {

TEST(StartTimeFromText, ReadsMinutesAndSecondsOrSeconds)
{
    // The first part counts as minutes and the second as seconds, which may exceed 59: "2:75" is 2
    // * 60 + 75 = 195. A third part is ignored, so "1:2:3" is 62. A sign belongs to the minutes
    // alone, so "-1:30" is -60 + 30 = -30. Minutes too large for the type end at its limits
    // instead of wrapping round.
    const struct {
        const char* typed;
        qint64 seconds;
    } cases[] = {
        {"1:30", 90},
        {"90", 90},
        {"0:90", 90},
        {"2:5", 125},
        {"1:", 60},
        {":45", 45},
        {"1:30:15", 90},
        {"1:2:3", 62},
        {"2:75", 195},
        {"0:30.9", 30},
        {"1.5:30", 90},
        {"", 0},
        {"letters", 0},
        {"-1:30", -30},
        {" 2: 10", 130},
        {"99999999999999999999:0", std::numeric_limits<qint64>::max()},
        {"-99999999999999999999:0", std::numeric_limits<qint64>::min()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StartTimeWindow::StartTimeFromText(QString::fromUtf8(c.typed)), c.seconds) << c.typed;
}

class StartTimeWindowTest : public CartTest {
protected:
    void TearDown() override
    {
        // The prompt may still hold the cart, so it goes before the base class destroys that cart.
        if (StartTimeWindow* open = openWindow())
            delete open;
        CartTest::TearDown();
    }
    // Searches the open windows instead of calling Instance(), which would make a prompt where
    // none is open. A closed prompt is hidden and is not found.
    static StartTimeWindow* openWindow()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<StartTimeWindow*>(widget); window && window->isVisible())
                return window;
        return nullptr;
    }
    static void type(StartTimeWindow* window, const QString& text)
    {
        // Replaces the whole text directly, without key events, so it works wherever the focus is.
        window->findChild<QLineEdit*>(QStringLiteral("EditStartTime"))->setText(text);
    }
};

TEST_F(StartTimeWindowTest, IsTheSmallSetStartTimeWindow)
{
    StartTimeWindow* window = StartTimeWindow::Instance();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Set Start Time"));
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("content"))->size(), QSize(250, 130));
    EXPECT_TRUE(window->findChild<QMenuBar*>()) << "the application's menus";
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    auto* ok = window->findChild<QPushButton*>(QStringLiteral("OKButton"));
    auto* cancel = window->findChild<QPushButton*>(QStringLiteral("CancelButton"));
    auto* label = window->findChild<QLabel*>(QStringLiteral("StartTimeLabel"));
    auto* entry = window->findChild<QLineEdit*>(QStringLiteral("EditStartTime"));
    // Stops the test here if a child is missing, as the lines below dereference all four.
    ASSERT_TRUE(ok && cancel && label && entry);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(ok->geometry(), QRect(150, 90, 80, 20));
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(cancel->geometry(), QRect(20, 90, 80, 20));
    EXPECT_EQ(label->text(), QStringLiteral("Track Start Time (MM:SS):"));
    EXPECT_EQ(entry->geometry(), QRect(20, 43, 113, 22));
    EXPECT_TRUE(entry->text().isEmpty());
    EXPECT_EQ(StartTimeWindow::Instance(), window) << "one prompt at a time";
}

TEST_F(StartTimeWindowTest, OkCuesTheCartPausedAtTheTypedTimeAndCloses)
{
    load(120.0);
    StartTimeWindow* window = StartTimeWindow::Instance();
    window->init(cart.get());
    type(window, QStringLiteral("1:30"));
    window->OKButton_Action();
    // A cued cart counts as playing and paused at once; only the player itself tells that nothing
    // sounds.
    EXPECT_TRUE(cart->playing);
    EXPECT_TRUE(cart->paused);
    EXPECT_FALSE(sounding(*cart));
    EXPECT_NEAR(cart->m->time(), 90.0, 1e-3);
    EXPECT_FALSE(window->isVisible());
    EXPECT_NE(StartTimeWindow::Instance(), window) << "the next request makes a new prompt";
}

TEST_F(StartTimeWindowTest, KeysTypedAsThePromptOpensGoToTheTimeField)
{
    load(120.0);
    StartTimeWindow* window = StartTimeWindow::Instance();
    window->init(cart.get());
    // Asks the window for its own focus child, which does not depend on the window being the
    // active one.
    QWidget* focused = window->focusWidget();
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->objectName(), QStringLiteral("EditStartTime"));
    for (QChar typed : QStringLiteral("0:1")) {
        // The key code is 0 because the field takes its input from the event's text. The three
        // presses make "0:1", which is 1 second.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(typed));
        QApplication::sendEvent(focused, &press);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Return goes to the time field, not to the OK button, and still has to cue the cart.
    QApplication::sendEvent(focused, &enter);
    EXPECT_TRUE(cart->paused);
    EXPECT_NEAR(cart->m->time(), 1.0, 1e-3);
}

TEST_F(StartTimeWindowTest, ASecondRequestRetargetsTheOpenPromptAndKeepsTheText)
{
    load(120.0);
    auto other = makeCart(8);
    load(120.0, other.get());
    StartTimeWindow* window = StartTimeWindow::Instance();
    window->init(cart.get());
    type(window, QStringLiteral("10"));
    // The second init() comes after the typing, so the "10" must survive it and apply to the other
    // cart, while the first is never started.
    StartTimeWindow::Instance()->init(other.get());
    window->OKButton_Action();
    EXPECT_FALSE(cart->playing);
    EXPECT_TRUE(other->paused);
    EXPECT_NEAR(other->m->time(), 10.0, 1e-3);
}

TEST_F(StartTimeWindowTest, CancelAndNoCartLeaveTheCartAsItWas)
{
    load(120.0);
    StartTimeWindow* window = StartTimeWindow::Instance();
    window->init(cart.get());
    type(window, QStringLiteral("1:30"));
    window->CancelButton_Action();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(cart->playing);
    EXPECT_FALSE(cart->paused);
    // Cancelling must not even mark the cart as changed for the remote clients.
    EXPECT_FALSE(cart->clientSocketDirty);

    StartTimeWindow* next = StartTimeWindow::Instance();
    // A null cart is accepted and leaves the prompt hidden.
    next->init(nullptr);
    EXPECT_FALSE(next->isVisible());
}

} // namespace
