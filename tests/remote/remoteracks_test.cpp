/*
 * Runs the application's remote server with real rack windows and TCP clients in the same process.
 * Clients send command bytes, and the tests check what happens to the carts and which bytes come
 * back. Answers come at once, as dumps and notices, or from a periodic sweep that reports changed
 * carts in TIME lines. The server's sweep timer is stopped on connecting, so those lines appear
 * only where a test calls the sweep. Before comparing, tests drain what was sent earlier, so that
 * only the bytes of the step at hand count.
 */
#include "app/app.h"
#include "cart/cartclass.h"
#include "platform/ui/windowstack.h"
#include "player/soundplayer.h"
#include "rack/rackplaybackfixture.h"
#include "rack/rackwindow.h"
#include "remote/appremoterackaccess.h"
#include "remote/clientsocket.h"
#include "remote/clientsockettimer.h"
#include "remote/remoteserver.h"
#include "remote/waitfor.h"

#include <QFile>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <memory>

namespace {

constexpr qint64 greetingSize = 15;

qint64 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::Any, 0);
    return probe.serverPort();
}

// The CART and TIME lines of a cart with no file, in rack 07, as the dump
// writes them.
QByteArray emptyCartOfRackSeven(int cartNum)
{
    // Pads to two digits, so cart 7 becomes "07".
    const QByteArray nn = QByteArray::number(cartNum).rightJustified(2, '0');
    return "\rCART 07 " + nn + " 200 200 200 -\r" + "\rTIME 07 " + nn + " 00:00:00 00:00:00 00:00:00 0 07\r";
}

// The program's resident memory, from the kernel's account of it.
qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    // Without a readable status file both measurements are 0, and so is their difference.
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toLongLong() * 1024;
    return 0;
}

} // namespace

// Real rack windows driven by real remote clients over loopback.
class RemoteRacksTest : public RackPlaybackTest {
protected:
    void SetUp() override
    {
        RackPlaybackTest::SetUp();
        // The remote code reaches the racks through this access object, so it is in place before
        // the server can take a connection.
        AppRemoteRackAccess::install();
        application->setPreference(&Preferences::prefsRemotePortNumber, freePort());
        application->InitRemotePort();
        ASSERT_TRUE(application->theServerSocket() && application->theServerSocket()->IsListening());
    }

    void TearDown() override
    {
        // Taken away before the base class tears down, so remote code can no longer reach racks
        // that are about to go.
        setRemoteRackAccess(nullptr);
        RackPlaybackTest::TearDown();
    }

    // A connected client, its greeting read, and the server's side of it,
    // with the server's sweep timer stopped: the test runs every sweep itself.
    struct Client {
        std::unique_ptr<QTcpSocket> socket;
        ClientSocket* connection = nullptr;
    };
    // Returns a client whose next unread byte is the first one after the greeting. The server must
    // already be listening.
    Client connectClient()
    {
        // Stopped first: a sweep while the greeting is awaited would add TIME lines.
        application->theServerSocket()->tmr->stop();
        Client client{std::make_unique<QTcpSocket>(), nullptr};
        client.socket->connectToHost(QHostAddress::LocalHost, quint16(application->theServerSocket()->Port));
        // The greeting's arrival also shows that the server has accepted the connection, so it can
        // be found in the list below.
        readBytes(client, greetingSize);
        for (ClientSocket* connection : application->theServerSocket()->ActiveConnections())
            if (connection->peerPort() == client.socket->localPort())
                client.connection = connection;
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_NE(client.connection, nullptr);
        return client;
    }

    static QByteArray readBytes(Client& client, qint64 count)
    {
        // If too few bytes come in time, read returns a shorter array and the caller's comparison
        // fails.
        waitFor([&] { return client.socket->bytesAvailable() >= count; });
        return client.socket->read(count);
    }

    static void send(Client& client, const QByteArray& bytes)
    {
        client.socket->write(bytes);
        client.socket->flush();
    }

    // Everything written to the client so far: a marker written after it on
    // the same connection shows when all of it has arrived.
    static QByteArray received(Client& client)
    {
        const QByteArray marker = "<marker>";
        client.connection->write(marker);
        QByteArray bytes;
        waitFor([&] {
            bytes += client.socket->readAll();
            return bytes.endsWith(marker);
        });
        return bytes.chopped(marker.size());
    }

    // One 250 ms sweep of the connection and what it wrote.
    static QByteArray sweep(Client& client)
    {
        client.connection->PeriodicTimer();
        return received(client);
    }

    static void play(CartClass& cart)
    {
        cart.Play();
        ASSERT_TRUE(cart.playing);
    }
};

TEST_F(RemoteRacksTest, RackDumpDescribesTheFrontRackByteForByte)
{
    // A second visible rack, so that the dump has to choose the one in front.
    RackWindow& back = quietRack(2);
    RackWindow& rack = quietRack(7);
    application->windowStack().showAndRaise(&rack);
    rack.setWindowTitle(QStringLiteral("Jingles"));
    CartClass& intro = loaded(rack, 0, QStringLiteral("Intro"), 5.0);
    intro.buttonColor = QColor(200, 10, 5);
    CartClass& bed = loaded(rack, 4, QStringLiteral("Bed"), 5.0);
    // The carriage return must come out as a blank, or it would split the CART line.
    bed.title = QStringLiteral("Bed\rLine");
    play(bed);
    bed.m->setTime(2.0);
    // A title alone does not count: with no file loaded the cart is still written with "-".
    rack.cart(9)->title = QStringLiteral("No file");
    Client client = connectClient();

    send(client, "\x01");
    QByteArray expected = "\rRACK 7 Jingles\r";
    for (int c = 0; c < 75; ++c) {
        if (c == 0)
            expected += "\rCART 07 00 200 010 005 Intro\r\rTIME 07 00 00:00:05 00:00:00 00:00:05 0 07\r";
        else if (c == 4)
            expected += "\rCART 07 04 200 200 200 Bed Line\r\rTIME 07 04 00:00:05 00:00:02 00:00:03 1 07\r";
        else
            expected += emptyCartOfRackSeven(c);
    }
    expected += "END \r" + QByteArray(100, ' ');
    // The two lines of an empty cart are 26 + 44 = 70 bytes, 5250 for 75 carts. "Intro" and "Bed
    // Line" add 4 and 7 over the "-", the RACK line has 16 and the ending 105, which makes 5382.
    ASSERT_EQ(expected.size(), 5382);
    const QByteArray dump = readBytes(client, 5382);
    EXPECT_EQ(dump, expected);
    EXPECT_TRUE(received(client).isEmpty()) << "nothing after the 100 blanks";

    rack.hide();
    // Both racks have to be hidden, otherwise the remaining one could answer as the front rack.
    back.hide();
    send(client, "\x01");
    EXPECT_TRUE(received(client).isEmpty()) << "no rack in front: no bytes at all";
}

TEST_F(RemoteRacksTest, PlayRequestTogglesTheCartAndEverySweepReportsIt)
{
    RackWindow& rack = quietRack(2);
    CartClass& cart = loaded(rack, 10, QStringLiteral("News"), 5.0);
    Client first = connectClient();
    Client second = connectClient();
    // The first sweep of each connection is thrown away, so that the later ones show only what the
    // play requests change.
    sweep(first);
    sweep(second);

    send(first, "\x02"
                "2 10\r");
    ASSERT_TRUE(waitFor([&] { return cart.playing; }));
    const QByteArray playingLine = "\rTIME 02 10 00:00:05 00:00:00 00:00:05 1 02\r";
    EXPECT_EQ(sweep(first), playingLine);
    EXPECT_EQ(sweep(second), playingLine) << "every client gets every change";
    EXPECT_EQ(sweep(first), QByteArray()) << "the flag is cleared by the sweep";

    // Sent by the other client: the toggle acts on the cart, no matter who started it.
    send(second, "\x02"
                 "2 10\r");
    ASSERT_TRUE(waitFor([&] { return !cart.playing; }));
    const QByteArray stoppedLine = "\rTIME 02 10 00:00:05 00:00:00 00:00:05 0 02\r";
    // The stop notice was written when the cart stopped, so it stands before the TIME line of the
    // sweep.
    EXPECT_EQ(sweep(first), ":\r" + stoppedLine);
    EXPECT_EQ(sweep(second), ":\r" + stoppedLine);
}

TEST_F(RemoteRacksTest, PlayRequestStartsAnIdleCartWithoutItsFadeIn)
{
    RackWindow& rack = quietRack(1);
    CartClass& cart = loaded(rack, 3, QStringLiteral("Swell"), 5.0);
    // Both the cart's own flag and the preference are on, so the fade-in is left out because of
    // the request and not because of a setting.
    cart.fadeInCart = true;
    application->setPreference(&Preferences::prefsFadeInCart, true);
    application->PlayRackCart(1, 3);
    EXPECT_TRUE(cart.playing);
    EXPECT_FALSE(cart.fadingIn) << "a request bypasses every click rule";
}

TEST_F(RemoteRacksTest, EveryClientIsToldWhenACartStops)
{
    // Three different ways to a stop, which must all send the same notice exactly once.
    const struct {
        const char* name;
        std::function<void(RackWindow&, CartClass&)> stop;
    } cases[] = {
        {"stopped by a play request", [](RackWindow&, CartClass&) { app().PlayRackCart(4, 2); }},
        {"ran out",
         [](RackWindow& rack, CartClass& cart) {
             reachEnd(cart);
             // The end of the sound is noticed by the rack's supervision, called here by hand
             // instead of waiting for its timer.
             rack.SupervisionTimer_Action();
         }},
        {"stopped by Escape", [](RackWindow&, CartClass&) { app().StopAllRacksPlayback(); }},
    };
    RackWindow& rack = quietRack(4);
    CartClass& cart = loaded(rack, 2, QStringLiteral("Sting"), 5.0);
    Client first = connectClient();
    Client second = connectClient();
    for (const auto& c : cases) {
        play(cart);
        // Drained after the start, so that what is read after the stop belongs to the stop alone.
        // No sweep is run, hence no TIME line is expected.
        received(first);
        received(second);
        c.stop(rack, cart);
        EXPECT_FALSE(cart.playing) << c.name;
        EXPECT_EQ(received(first), QByteArray(":\r")) << c.name;
        EXPECT_EQ(received(second), QByteArray(":\r")) << c.name;
    }
}

TEST_F(RemoteRacksTest, FirstByteCommandsReachTheFrontRackOnly)
{
    RackWindow& back = quietRack(1);
    RackWindow& front = quietRack(5);
    CartClass& backCart = loaded(back, 0, QStringLiteral("Back"), 5.0);
    CartClass& frontCart = loaded(front, 0, QStringLiteral("Front"), 5.0);
    Client client = connectClient();
    // Puts both racks back to the same start before each case: unmuted, playing, the front rack
    // raised and the client's input empty. It is needed because the cases leave carts faded,
    // paused or stopped and may bring the other rack to the front.
    const auto reset = [&] {
        application->StopAllRacksPlayback();
        for (RackWindow* rack : {&back, &front}) {
            rack->MuteButton->setChecked(false);
            rack->HandleMute();
        }
        play(backCart);
        play(frontCart);
        application->windowStack().showAndRaise(&front);
        received(client);
    };
    const struct {
        const char* name;
        QByteArray chunk;
        std::function<bool()> done;
        // Checked once the command has taken effect. For the rack switches there is nothing to
        // check, and for "stop all" it means the opposite of its name: the back cart must have
        // stopped too.
        std::function<bool()> backUntouched;
    } cases[] = {
        {"fade", "\x05", [&] { return frontCart.fading; }, [&] { return !backCart.fading; }},
        {"pause", "\x06", [&] { return frontCart.paused; }, [&] { return !backCart.paused; }},
        {"mute", "\x07", [&] { return front.isMuted(); }, [&] { return !back.isMuted(); }},
        {"next rack", "\x04", [&] { return application->GetCurrentRack() == &back; }, [] { return true; }},
        {"previous rack", "\x03", [&] { return application->GetCurrentRack() == &back; }, [] { return true; }},
        {"stop all", "\x1b", [&] { return !frontCart.playing; }, [&] { return !backCart.playing; }},
    };
    for (const auto& c : cases) {
        reset();
        send(client, c.chunk);
        EXPECT_TRUE(waitFor(c.done)) << c.name;
        EXPECT_TRUE(c.backUntouched()) << c.name;
    }
}

TEST_F(RemoteRacksTest, RackSwitchIsFollowedByTheNewFrontRacksDump)
{
    RackWindow& back = quietRack(1);
    RackWindow& front = quietRack(5);
    back.setWindowTitle(QStringLiteral("Back"));
    application->windowStack().showAndRaise(&front);
    Client client = connectClient();
    // Both commands go out in one write, and the dump must already describe the rack that the
    // first one brought to the front.
    send(client, "\x04\x01");
    // 75 empty carts of 70 bytes are 5250, the RACK line with "Back" has 13 and the ending 105,
    // together 5368.
    const QByteArray dump = readBytes(client, 5368);
    EXPECT_TRUE(dump.startsWith("\rRACK 1 Back\r\rCART 01 00 ")) << dump.left(40).toStdString();
    EXPECT_TRUE(dump.endsWith("END \r" + QByteArray(100, ' ')));
    EXPECT_TRUE(received(client).isEmpty()) << "one dump: the rest of the chunk is dropped";
}

TEST_F(RemoteRacksTest, KeyPressesReachEveryRackHiddenOnesIncluded)
{
    RackWindow& shown = quietRack(0);
    RackWindow& hidden = quietRack(6);
    CartClass& shownCart = loaded(shown, 2, QStringLiteral("Shown"), 5.0);
    CartClass& hiddenCart = loaded(hidden, 3, QStringLiteral("Hidden"), 5.0);
    shownCart.hotkey = QStringLiteral("q");
    // The same key on both racks, so a single byte has to start two carts.
    hiddenCart.hotkey = QStringLiteral("q");
    hidden.hide();
    Client client = connectClient();
    send(client, "q");
    ASSERT_TRUE(waitFor([&] { return shownCart.playing && hiddenCart.playing; }));
    EXPECT_EQ(received(client), QByteArray(":Playing Shown\r:Playing Hidden\r")) << "in ascending rack order";
}

TEST_F(RemoteRacksTest, HiddenRacksChangedCartsAreReportedWithFreshTimes)
{
    // Rack 8 is set up before rack 3, so the ascending order expected below cannot come from the
    // order of creation.
    RackWindow& shown = quietRack(8);
    RackWindow& hidden = quietRack(3);
    CartClass& hiddenCart = loaded(hidden, 1, QStringLiteral("Under"), 5.0);
    CartClass& shownCart = loaded(shown, 0, QStringLiteral("Over"), 5.0);
    hidden.hide();
    Client client = connectClient();
    sweep(client);

    play(shownCart);
    play(hiddenCart);
    // Moved after the start and not marked as changed. The line must still say two seconds, so the
    // times are taken when the sweep writes them.
    hiddenCart.m->setTime(2.0);
    EXPECT_EQ(sweep(client), QByteArray("\rTIME 03 01 00:00:05 00:00:02 00:00:03 1 03\r"
                                        "\rTIME 08 00 00:00:05 00:00:00 00:00:05 1 08\r"))
        << "ascending rack order, hidden racks included";
    EXPECT_FALSE(hiddenCart.clientSocketDirty);
    EXPECT_FALSE(shownCart.clientSocketDirty);
}

TEST_F(RemoteRacksTest, TimeLinesCountThePartBetweenTheInAndTheOutPoint)
{
    RackWindow& rack = quietRack(4);
    CartClass& cart = loaded(rack, 2, QStringLiteral("Cut"), 10.0);
    // The in point is 1.5 s from the start, and the out point is counted back from the end: 10 -
    // 3.5 = 6.5 s. That leaves 5 s to play.
    cart.startOffset = 1;
    cart.startOffsetFraction = 0.5;
    cart.endOffset = 3;
    cart.endOffsetFraction = 0.5;
    Client client = connectClient();
    sweep(client);

    play(cart);
    EXPECT_EQ(sweep(client), QByteArray("\rTIME 04 02 00:00:05 00:00:00 00:00:05 1 04\r"));
    // A position in the whole sound, not in the cut: 3.5 - 1.5 gives 2 s played and 3 s left.
    cart.m->setTime(3.5);
    // The sweep above cleared the mark set by the start, so without a new one the next sweep would
    // have nothing to report.
    cart.MarkChangedForRemote();
    EXPECT_EQ(sweep(client), QByteArray("\rTIME 04 02 00:00:05 00:00:02 00:00:03 1 04\r"));
}

TEST_F(RemoteRacksTest, PlayRequestsOutOfRangeAreIgnored)
{
    RackWindow& rack = quietRack(2);
    // The carts a bound off by one or a wrapped index would reach.
    const QList<int> filled{0, 1, 7, 74};
    for (int c : filled)
        loaded(rack, c, QStringLiteral("c%1").arg(c), 5.0);
    Client client = connectClient();
    // The last request is in range; once it has toggled its cart every
    // earlier one has been carried out.
    send(client, "\x02"
                 "50 0\r"
                 "\x02"
                 "-1 0\r"
                 "\x02"
                 "2 75\r"
                 "\x02"
                 "2 -1\r"
                 "\x02"
                 "4 0\r"
                 "\x02"
                 "abc\r"
                 "\x02"
                 "99999999999 1\r"
                 "\x02"
                 "2 7\r");
    ASSERT_TRUE(waitFor([&] { return rack.cart(7)->playing; }));
    for (int c : filled)
        EXPECT_EQ(rack.cart(c)->playing, c == 7) << "cart " << c;

    // The same limits without the parser in between: below zero, one and two past the last rack,
    // one past the last cart, and a rack this test has not set up.
    const int outOfRange[][2] = {{-1, 0}, {50, 0}, {51, 0}, {2, 75}, {2, -1}, {3, 0}};
    for (const auto& [r, c] : outOfRange)
        application->PlayRackCart(r, c);
    // A request that wrongly reached cart 7 would have toggled it off.
    EXPECT_TRUE(rack.cart(7)->playing);
}

TEST_F(RemoteRacksTest, AClientFloodingDumpRequestsWithoutReadingHoldsUpNoOtherClient)
{
    RackWindow& rack = quietRack(0);
    application->windowStack().showAndRaise(&rack);
    for (int c = 0; c < 75; ++c)
        loaded(rack, c, QStringLiteral("Cart%1").arg(c), 1.0);
    rack.cart(2)->hotkey = QStringLiteral("q");
    Client flooder = connectClient();
    flooder.socket->setReadBufferSize(1); // it never reads: the system's buffers fill up
    Client listener = connectClient();
    // Measured with the racks and both clients already in place, so that the difference counts
    // only what the flood adds.
    const qint64 memoryBefore = residentBytes();

    // The play request at the end shows when the whole flood has been taken.
    send(flooder, QByteArray(64 * 1024, '\x01')
                      + "\x02"
                        "0 5\r");
    // Sent after the flood, so it is answered in time only if the flooder's input does not have to
    // be finished first.
    send(listener, "q");
    QByteArray heard;
    EXPECT_TRUE(waitFor(
        [&] {
            heard += listener.socket->readAll();
            return heard.contains(":Playing Cart2\r");
        },
        1000))
        << "the key press is answered within a second";
    ASSERT_TRUE(waitFor([&] { return rack.cart(5)->playing; }));
    EXPECT_LE(flooder.connection->bytesToWrite(), ClientSocket::maxUnsentBytes);
    EXPECT_LT(residentBytes() - memoryBefore, 64 * 1024 * 1024) << "memory stays bounded";
}
