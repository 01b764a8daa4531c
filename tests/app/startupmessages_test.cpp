/*
 * Checks that messages raised during start-up wait until ShowStartupMessages is called, and that a
 * quit before or during that call drops the ones still waiting. Each test sets the held keys, runs
 * startUp, and then makes the call by hand where the event loop would. What was shown is read from
 * messages, and the number of requests to end the program from exitRequests.
 */
#include "rack/rackwindow.h"
#include "support/rackfixture.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using StartUpMessagesTest = RackTest;

const QString defaultsText = QStringLiteral("Using Default Preferences");

TEST_F(StartUpMessagesTest, MessagesWaitForTheEventLoopWhileTheRacksOpen)
{
    keyboard.aKey = true; // "Using Default Preferences", then the defaults open rack 1
    startUp();
    keyboard.aKey = false;
    EXPECT_TRUE(messages.shown.isEmpty()) << "no box may open before the event loop runs";
    ASSERT_NE(application->racks()[0], nullptr) << "the racks do not wait for the box";
    EXPECT_TRUE(application->started());

    application->ShowStartupMessages();
    EXPECT_EQ(messages.shown, QStringList{defaultsText});
    application->ShowStartupMessages();
    EXPECT_EQ(messages.shown.size(), 1) << "each message is shown once";
    application->messages().Show(QStringLiteral("later"));
    EXPECT_EQ(messages.shown.size(), 2) << "after start-up boxes show at once";
}

TEST_F(StartUpMessagesTest, AQuitWhileAStartUpMessageIsOpenEndsTheProgram)
{
    keyboard.aKey = true;
    keyboard.shift = keyboard.control = true; // a second message after the first
    startUp();
    // Lets go of the keys, so that nothing later in the test still sees them held.
    keyboard = FakeKeyboardState{};
    // The hook runs from inside ShowStartupMessages, so the quit arrives while one message is open
    // and another is waiting.
    messages.whileShown = [this](const QString&) { application->FileQuit(); };

    application->ShowStartupMessages();

    EXPECT_EQ(messages.shown, QStringList{defaultsText}) << "the quit ends the remaining messages";
    EXPECT_TRUE(application->quitting());
    EXPECT_EQ(exitRequests, 1);
    messages.whileShown = {};
    application->Event_Close();
    EXPECT_TRUE(QFileInfo(application->PrefsFilePath()).isFile()) << "the preferences are written as usual";
}

TEST_F(StartUpMessagesTest, AQuitBeforeTheMessagesAreShownLeavesThemUnshown)
{
    keyboard.aKey = true;
    startUp();
    keyboard.aKey = false;
    application->FileQuit();
    application->ShowStartupMessages();
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(exitRequests, 1);
}

} // namespace
