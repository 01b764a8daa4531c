/*
 * Drives the remote port settings window through its public fields and action methods, without
 * clicks or waiting for its timer. Each test sets or types a port, presses OK or Cancel by calling
 * the handler, then reads the preference, the labels or the server held by the application. OK
 * closes its window, so a test that goes on afterwards builds a new one. Closed windows are
 * deleted only when deferred deletions are delivered, which the tests do by hand.
 */
#include "platform/ui/windowstack.h"
#include "remote/remotecontrolstatuswindow.h"
#include "remote/remoteserver.h"
#include "support/apptest.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTimer>

namespace {

// Port 0 lets the system pick an unused port. The number is read while the probe still listens,
// and the probe's destructor then closes it, so the server under test can bind that port.
qint64 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::Any, 0);
    return probe.serverPort();
}

// A null receiver means the deferred deletions of all objects in this thread are carried out at
// once. Without this call a closed window would live on until the event loop deletes it, and the
// null checks on QPointer would fail.
void releaseClosedWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class RemoteControlStatusWindowTest : public AppTest {
protected:
    void TearDown() override
    {
        // Must come before the base class tears down, so that leftover windows are destroyed while
        // the application they use is still there.
        releaseClosedWindows();
        AppTest::TearDown();
    }
};

TEST_F(RemoteControlStatusWindowTest, OpensWithTheDesignTextsAndTheStoredPort)
{
    // A negative number is no usable port, but the field is expected to show the stored value
    // unaltered.
    app().setPreference(&Preferences::prefsRemotePortNumber, -5);
    QPointer<RemoteControlStatusWindow> window = RemoteControlStatusWindow::ShowShared();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Remote Port Settings"));
    EXPECT_EQ(window->PortNumberField->parentWidget()->size(), QSize(406, 180)) << "the controls' area";
    EXPECT_NE(window->findChild<QMenuBar*>("MenuBar"), nullptr);
    EXPECT_EQ(app().windowStack().front(), window.data());
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(window->findChild<QLineEdit*>("PortNumberField")->text(), QStringLiteral("-5"));
    EXPECT_EQ(window->findChild<QLabel*>("PortNumberLabel")->text(), QStringLiteral("Port Number:"));
    EXPECT_EQ(window->findChild<QLabel*>("StaticConnectionStatus")->text(), QStringLiteral("Connection Status:"));
    EXPECT_EQ(window->findChild<QLabel*>("StaticIPAddress")->text(), QStringLiteral("IP Address:"));
    EXPECT_EQ(window->findChild<QLabel*>("ListeningStatusLabel")->text(), QStringLiteral("Untitled"));
    EXPECT_EQ(window->findChild<QPushButton*>("OKButton")->text(), QStringLiteral("OK"));
    EXPECT_TRUE(window->findChild<QPushButton*>("OKButton")->isDefault());
    EXPECT_EQ(window->findChild<QPushButton*>("CancelButton")->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(window->StatusTimer->interval(), 1000);
    EXPECT_TRUE(window->StatusTimer->isActive());

    // Typed but not confirmed: 77 must survive a second ShowShared and then be thrown away by
    // Cancel.
    window->PortNumberField->setText(QStringLiteral("77"));
    EXPECT_EQ(RemoteControlStatusWindow::ShowShared(), window.data()) << "one window at a time";
    EXPECT_EQ(window->PortNumberField->text(), QStringLiteral("77")) << "the open window keeps what is typed";
    window->CancelButton_Action();
    releaseClosedWindows();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(app().preferences().prefsRemotePortNumber, -5) << "Cancel changes nothing";
}

TEST_F(RemoteControlStatusWindowTest, OkStoresTheTypedNumber)
{
    struct Case {
        const char* typed;
        qint64 stored;
    };
    // Text without a leading number gives 0, fractions are cut off, and numbers beyond 32 bits
    // stop at the nearest limit instead of wrapping, so 99999999999 becomes 2147483647.
    const Case cases[] = {
        {"abc", 0}, {"12.9", 12}, {"-5", -5}, {"99999999999", 2147483647}, {"-99999999999", -2147483648LL},
    };
    for (const Case& c : cases) {
        // Constructed directly, not through ShowShared, so each case has its own window. QPointer
        // turns null once the window is deleted.
        QPointer<RemoteControlStatusWindow> window = new RemoteControlStatusWindow;
        window->PortNumberField->setText(QString::fromLatin1(c.typed));
        window->OKButton_Action();
        releaseClosedWindows();
        EXPECT_EQ(app().preferences().prefsRemotePortNumber, c.stored) << c.typed;
        EXPECT_TRUE(window.isNull()) << c.typed << ": OK closes the window";
    }
}

TEST_F(RemoteControlStatusWindowTest, StatusLinesShowTheServer)
{
    auto* window = new RemoteControlStatusWindow;
    // Calls the timer's handler directly instead of waiting a second for its next tick.
    window->StatusTimer_Action();
    EXPECT_EQ(window->StaticConnectionStatus->text(), QStringLiteral("Connection Status: Disabled, Port is zero"));
    EXPECT_EQ(window->StaticIPAddress->text(), QStringLiteral("IP Address:")) << "no server was ever made";
    EXPECT_EQ(window->ListeningStatusLabel->text(), QStringLiteral("Untitled"));

    window->PortNumberField->setText(QString::number(freePort()));
    // OK alone is enough to start the server: the test never calls InitRemotePort here. The old
    // pointer must not be used after this, as the window is closing.
    window->OKButton_Action();
    ASSERT_TRUE(app().theServerSocket() && app().theServerSocket()->IsListening());
    app().setRemoteAddress(QStringLiteral("192.0.2.7"));
    window = new RemoteControlStatusWindow;
    window->StatusTimer_Action();
    EXPECT_EQ(window->StaticConnectionStatus->text(), QStringLiteral("Connection Status:"));
    EXPECT_EQ(window->StaticIPAddress->text(), QStringLiteral("Local: ") + app().theServerSocket()->LocalAddress()
                                                   + QStringLiteral("   Remote: 192.0.2.7"));
    EXPECT_EQ(window->ListeningStatusLabel->text(), QStringLiteral("isListening: TRUE    Error: 0"));

    // Going back to zero stops the listening but keeps the server, so the label now reads FALSE
    // where it kept its initial text before any server was made.
    window->PortNumberField->setText(QStringLiteral("0"));
    window->OKButton_Action();
    window = new RemoteControlStatusWindow;
    window->StatusTimer_Action();
    EXPECT_EQ(window->StaticConnectionStatus->text(), QStringLiteral("Connection Status: Disabled, Port is zero"));
    EXPECT_EQ(window->ListeningStatusLabel->text(), QStringLiteral("isListening: FALSE    Error: 0"));
    window->close();
}

TEST_F(RemoteControlStatusWindowTest, APortInUseIsSaidInTheStatusUntilThePortListens)
{
    // Holds its port until the end of the test, so the server's attempt to listen on the same one
    // has to fail.
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::Any, 0));
    auto* window = new RemoteControlStatusWindow;
    window->PortNumberField->setText(QString::number(squatter.serverPort()));
    window->OKButton_Action();
    // The failure has to outlive the window whose OK caused it, since a new window is the one that
    // reports it.
    window = new RemoteControlStatusWindow;
    window->StatusTimer_Action();
    EXPECT_EQ(window->StaticConnectionStatus->text(),
              QStringLiteral("Connection Status: Port %1 is already in use").arg(squatter.serverPort()));

    // Here the preference is set without the window, so InitRemotePort has to be called to act on
    // it. The window already open must then drop the old message at its next refresh.
    app().setPreference(&Preferences::prefsRemotePortNumber, freePort());
    app().InitRemotePort();
    window->StatusTimer_Action();
    EXPECT_EQ(window->StaticConnectionStatus->text(), QStringLiteral("Connection Status:"));
    window->close();
}
