/*
 * Checks what the cart edit dialog sends to a connected remote client when a cart is saved or
 * cleared. SetUp opens the application's remote port, connects a socket and throws away the
 * opening traffic. Each test then acts on a dialog and calls received() to collect the bytes that
 * action caused.
 */
#include "editors/carteditwindow.h"

#include "cart/cartclass.h"
#include "editors/editorsfixture.h"
#include "remote/appremoterackaccess.h"
#include "remote/clientsocket.h"
#include "remote/clientsockettimer.h"
#include "remote/remoteserver.h"
#include "remote/waitfor.h"

#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>

// A remote client on loopback, its periodic sweep stopped, so that every
// byte it receives comes from the dialog.
class CartEditWindowRemoteTest : public EditorsTest {
protected:
    void SetUp() override
    {
        EditorsTest::SetUp();
        AppRemoteRackAccess::install();
        // Port 0 lets the system pick a free port; the probe must close before InitRemotePort can
        // listen on that number.
        QTcpServer probe;
        probe.listen(QHostAddress::Any, 0);
        application->setPreference(&Preferences::prefsRemotePortNumber, probe.serverPort());
        probe.close();
        application->InitRemotePort();
        ASSERT_TRUE(application->theServerSocket() && application->theServerSocket()->IsListening());
        client.connectToHost(QHostAddress::LocalHost, quint16(application->theServerSocket()->Port));
        ASSERT_TRUE(waitFor([&] { return application->remoteSocket() != nullptr && client.bytesAvailable() > 0; }));
        application->theServerSocket()->tmr->stop();
        // The condition never holds, so this waits the full 100 ms for late bytes, which readAll
        // then discards.
        waitFor([&] { return false; }, 100);
        client.readAll();
    }

    void TearDown() override
    {
        client.abort();
        setRemoteRackAccess(nullptr);
        EditorsTest::TearDown();
    }

    QByteArray received()
    {
        // TCP keeps order, so once the marker arrives, whatever was sent earlier has arrived too.
        // An action that sent nothing yields an empty array without waiting for a timeout.
        const QByteArray marker = "<marker>";
        application->remoteSocket()->write(marker);
        QByteArray bytes;
        waitFor([&] {
            bytes += client.readAll();
            return bytes.endsWith(marker);
        });
        return bytes.chopped(marker.size());
    }

    QTcpSocket client;
};

TEST_F(CartEditWindowRemoteTest, EverySaveSendsOneCartLineAndClearSendsNone)
{
    CartClass& c = loaded(*rack, 4, QStringLiteral("Bed"));
    // The second round saves an unchanged title, which must still send its line.
    for (const char* title : {"First", "First"}) {
        CartEditWindow& dialog = openDialog(c);
        dialog.TitleEditField->setText(QString::fromLatin1(title));
        dialog.OKButton_Action();
        releaseClosed();
        EXPECT_EQ(received(), QByteArray("\rCART 00 04 200 200 200 ") + title + "\r") << "changed or not";
    }
    openDialog(c).ClearButton_Action();
    releaseClosed();
    EXPECT_EQ(received(), QByteArray());
}
