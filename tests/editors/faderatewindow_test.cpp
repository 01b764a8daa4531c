/*
 * Drives the window that ShowShared opens through its buttons, keys and close box, then reads the
 * outcome from the carts' fadeRate. Closing a window leaves its deletion pending, so the tests
 * call releaseClosedWindows before they ask whether a QPointer has gone null. Racks, window stack,
 * preferences and recorded messages outlive a single case, so the loops over cases reset what the
 * next case depends on.
 */
#include "editors/setfaderatewindow.h"

#include "platform/ui/windowstack.h"
#include "support/rackfixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

// Two racks on screen and one whose window was closed, every cart at rate 9.
class SetFadeRateWindowTest : public RackTest {
protected:
    void SetUp() override
    {
        RackTest::SetUp();
        for (int index : {0, 1, 2})
            setRates(*openLoadedRack(index), 9);
        // Closed only after its rates are set. racks()[2] still gives the rack afterwards, so
        // rateOf(2) can read the carts of a rack that is not shown.
        application->racks()[2]->close();
    }

    void TearDown() override
    {
        // Deletions still pending run first, so the loop meets only windows a test left open. Rack
        // windows are passed over, as the base TearDown comes after this.
        releaseClosedWindows();
        for (QWidget* window : application->windowStack().windows())
            if (!qobject_cast<RackWindow*>(window))
                delete window;
        RackTest::TearDown();
    }

    static void setRates(RackWindow& rack, qint64 rate)
    {
        for (qint64 j = 0; j < rack.numCarts; ++j)
            rack.cart(j)->fadeRate = rate;
    }

    // The one rate every cart of the rack has, or -999 when they differ.
    qint64 rateOf(int index) const
    {
        // Reads cart 0 before the loop, so the rack must hold at least one cart. No test expects
        // -999, so a rack with mixed rates fails whichever rate was wanted.
        const RackWindow& rack = *application->racks()[index];
        const qint64 first = rack.cart(0)->fadeRate;
        for (qint64 j = 0; j < rack.numCarts; ++j)
            if (rack.cart(j)->fadeRate != first)
                return -999;
        return first;
    }

    // A key pressed in the rate field, passed up to the window when the field leaves it.
    static void press(QWidget* target, Qt::Key key)
    {
        // sendEvent delivers at once: when press returns, the key has been handled, and only the
        // deletion of a window it closed can still be waiting.
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &down);
    }

    // The null receiver covers the pending deletions of all objects. Naming the event type leaves
    // other posted events in the queue, and it is needed because these tests run no event loop
    // that would carry the deletions out.
    static void releaseClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(SetFadeRateWindowTest, OpensOnceWithTheDesignedControlsAndKeepsItsTextWhenShownAgain)
{
    SetFadeRateWindow* window = SetFadeRateWindow::ShowShared();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(application->windowStack().front(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Set Fade Rates"));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(window->EditFadeRate->parentWidget()->size(), QSize(253, 95));
    EXPECT_EQ(window->findChild<QLabel*>("FadeRateLabel")->text(), QStringLiteral("Fade Rate:"));
    EXPECT_EQ(window->findChild<QLineEdit*>("EditFadeRate")->text(), QString());
    EXPECT_EQ(window->findChild<QPushButton*>("OKButton")->text(), QStringLiteral("OK"));
    EXPECT_TRUE(window->OKButton->isDefault());
    EXPECT_EQ(window->findChild<QPushButton*>("CancelButton")->text(), QStringLiteral("Cancel"));

    // The typed text is a marker: a second call that built a new window or cleared the field would
    // lose the 12.
    window->EditFadeRate->setText(QStringLiteral("12"));
    EXPECT_EQ(SetFadeRateWindow::ShowShared(), window) << "one window at a time";
    EXPECT_EQ(window->EditFadeRate->text(), QStringLiteral("12"));

    window->CancelButton_Action();
    releaseClosedWindows();
    SetFadeRateWindow* fresh = SetFadeRateWindow::ShowShared();
    EXPECT_EQ(fresh->EditFadeRate->text(), QString()) << "a new window starts empty";
}

TEST_F(SetFadeRateWindowTest, OkSetsTheTypedRateOnTheCartsOfShownRacksOnly)
{
    struct Case {
        const char* name;
        const char* typed;
        qint64 stored;
    };
    // The number at the start of the text is taken and cut to a whole one, and a result below 1
    // becomes 1. So "2.9" gives 2, "-3" gives 1, and "fast", which starts with no number, ends at
    // 1 too.
    const Case cases[] = {
        {"a whole number", "25", 25},
        {"leading blank and trailing letters", " 7x", 7},
        {"a fraction is cut off", "2.9", 2},
        {"empty text stores the least rate", "", 1},
        {"a negative rate stores the least rate", "-3", 1},
        {"an exponent", "1e9", 1000000000},
        {"not a number", "fast", 1},
    };
    for (const Case& test : cases) {
        // Without this reset a case could pass on the rates of the one before: empty text and "-3"
        // both expect 1, so an OK that did nothing for "-3" would go unnoticed.
        setRates(*application->racks()[0], 9);
        setRates(*application->racks()[1], 9);
        QPointer<SetFadeRateWindow> window = SetFadeRateWindow::ShowShared();
        window->EditFadeRate->setText(QString::fromLatin1(test.typed));
        window->OKButton_Action();
        releaseClosedWindows();

        EXPECT_TRUE(window.isNull()) << test.name << ": OK closes the window";
        EXPECT_EQ(rateOf(0), test.stored) << test.name;
        EXPECT_EQ(rateOf(1), test.stored) << test.name;
        EXPECT_EQ(rateOf(2), 9) << test.name << ": a closed rack keeps its rates";
    }
    // Checked once after the loop, as messages add up over the cases: even "fast" and the empty
    // text are stored without a message.
    EXPECT_TRUE(messages.shown.isEmpty());

    application->OpenRack(2);
    EXPECT_TRUE(application->racks()[2]->isVisible());
    EXPECT_EQ(rateOf(2), 9) << "reopened, it still fades at its old rate";
}

TEST_F(SetFadeRateWindowTest, ReturnPressesOkAndEscapeDoesNothing)
{
    QPointer<SetFadeRateWindow> window = SetFadeRateWindow::ShowShared();
    window->EditFadeRate->setText(QStringLiteral("40"));
    press(window->EditFadeRate, Qt::Key_Escape);
    // Escape closes a plain QDialog. Running the deletions here makes such a close show up as a
    // null pointer, and the ASSERT stops the test before the lines below would use it.
    releaseClosedWindows();
    ASSERT_FALSE(window.isNull()) << "Escape leaves the window open";
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(rateOf(0), 9);

    press(window->EditFadeRate, Qt::Key_Return);
    releaseClosedWindows();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(rateOf(0), 40);
    EXPECT_EQ(rateOf(1), 40);
}

TEST_F(SetFadeRateWindowTest, CancelTheCloseBoxAndTheLockChangeNoRate)
{
    struct Case {
        const char* name;
        bool lockedAfterOpening;
        void (*press)(SetFadeRateWindow&);
        bool closes;
        int messages;
    };
    // The lambdas capture nothing, so they convert to the plain function pointer in Case.
    const Case cases[] = {
        {"Cancel", false, [](SetFadeRateWindow& w) { w.CancelButton_Action(); }, true, 0},
        {"close box", false, [](SetFadeRateWindow& w) { w.close(); }, true, 0},
        {"OK while locked", true, [](SetFadeRateWindow& w) { w.OKButton_Action(); }, false, 1},
    };
    for (const Case& test : cases) {
        messages.shown.clear();
        application->setPreference(&Preferences::prefsDisallowChanges, false);
        QPointer<SetFadeRateWindow> window = SetFadeRateWindow::ShowShared();
        window->EditFadeRate->setText(QStringLiteral("30"));
        // The lock goes on only once the window is open, because ShowShared returns null under the
        // lock and there would be no OK to press.
        application->setPreference(&Preferences::prefsDisallowChanges, test.lockedAfterOpening);
        test.press(*window);
        releaseClosedWindows();

        EXPECT_EQ(window.isNull(), test.closes) << test.name;
        EXPECT_EQ(messages.shown.size(), test.messages) << test.name;
        for (int index : {0, 1, 2})
            EXPECT_EQ(rateOf(index), 9) << test.name << ": rack " << index;
        // OK under the lock leaves the window open, so it is deleted here and the next ShowShared
        // cannot return it. After the other cases the pointer is null and this does nothing.
        delete window;
    }
}

TEST_F(SetFadeRateWindowTest, TheLockKeepsTheCommandFromOpeningTheWindow)
{
    application->setPreference(&Preferences::prefsDisallowChanges, true);
    EXPECT_EQ(SetFadeRateWindow::ShowShared(), nullptr);
    EXPECT_EQ(messages.shown.size(), 1);
    // A null result alone would not show that no window was made, so the stack is searched too.
    // The cast gives null for the rack windows in it.
    for (QWidget* window : application->windowStack().windows())
        EXPECT_EQ(qobject_cast<SetFadeRateWindow*>(window), nullptr);
}
