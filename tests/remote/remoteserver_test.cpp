/*
 * Runs a real remote-control server on a loopback port and checks the bytes, remembered state and
 * log lines that its clients cause. Server and client sockets share one event loop, so nothing
 * arrives until a test runs that loop: it writes, waits for a condition, then compares. Rack
 * actions end in a recording fake, whose call list shows what the server made of the input. Timer
 * steps such as sweeps are mostly called by hand, which keeps the tests off the clock. Changing
 * the port takes two steps, the preference first and then InitRemotePort.
 */
#include "remote/clientsocket.h"
#include "remote/clientsockettimer.h"
#include "remote/remoteprotocol.h"
#include "remote/remoteserver.h"
#include "support/apptest.h"
#include "support/openfilesusedup.h"

#include "remote/fakeremoterackaccess.h"
#include "remote/waitfor.h"
#include "support/logcapture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

namespace {

// A port nothing listens on right now, chosen by the system.
qint64 freePort()
{
    // Listening on port 0 makes the system pick a free port. The probe closes on return, so the
    // number is not reserved and should be used right away.
    QTcpServer probe;
    probe.listen(QHostAddress::Any, 0);
    return probe.serverPort();
}

} // namespace

// Each test starts with a server listening on a fresh port and a rack 3 named Beds, in which cart
// 5 is filled. Tests wanting a dump set racks.front themselves.
class RemoteServerTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The preference has to be stored first, because InitRemotePort takes the port from it.
        app().setPreference(&Preferences::prefsRemotePortNumber, freePort());
        app().InitRemotePort();
        // A fatal failure here keeps the test body from running, so the bodies can use server()
        // without a null check.
        ASSERT_TRUE(server() && server()->IsListening());
        racks.addRack(3, QStringLiteral("Beds"));
        // The three numbers are seconds and come back in TIME lines as clock times: 205 is
        // 00:03:25, 65 is 00:01:05 and 140 is 00:02:20. The colour appears in the CART line as 200
        // 200 200.
        racks.cart(3, 5) = {3, 5, QStringLiteral("Intro"), true, QColor(200, 200, 200), 205, 65, 140, true, {}};
    }

    RemoteServer* server() const { return app().theServerSocket(); }

    // A connected client whose greeting has been read, and the server's side of it.
    struct Client {
        std::unique_ptr<QTcpSocket> socket;
        // Not owned here. The connection belongs to the server's side, so do not follow this
        // pointer once the client has left or been closed.
        ClientSocket* connection = nullptr;
        QByteArray greeting;
    };
    // Reading the greeting first proves that the server has accepted the client, so its connection
    // is already in the active list when the loop looks for it.
    Client connectClient()
    {
        Client client{std::make_unique<QTcpSocket>(), nullptr, {}};
        client.socket->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(server()->Port));
        // The greeting "Hello!", two returns, "NUMB 5" and a return come to 6 + 2 + 6 + 1 = 15
        // bytes.
        client.greeting = readBytes(*client.socket, 15);
        // All clients come from the same address, so the port tells them apart: the peer port seen
        // by the server is the local port of the client's socket.
        for (ClientSocket* connection : server()->ActiveConnections())
            if (connection->peerPort() == client.socket->localPort())
                client.connection = connection;
        EXPECT_NE(client.connection, nullptr);
        return client;
    }

    static QByteArray readBytes(QTcpSocket& socket, qint64 count)
    {
        // The result of the wait is not passed on. After a timeout the read returns fewer bytes
        // than asked for, and the caller's comparison shows it.
        waitFor([&] { return socket.bytesAvailable() >= count; });
        return socket.read(count);
    }

    static void send(Client& client, const QByteArray& bytes)
    {
        client.socket->write(bytes);
        // Hands the bytes to the system now instead of at the next turn of the event loop, so that
        // sends to several clients leave in the order the test made them.
        client.socket->flush();
    }

    // Writes filler to a client that reads nothing until the system holds
    // no more of it and output starts to wait in the connection itself.
    static void fillUntilOutputWaits(Client& client)
    {
        // No event loop runs inside this loop, so the client's socket cannot take anything in. The
        // system's buffers fill up in steps of 64 KiB until a remainder shows in bytesToWrite.
        const QByteArray filler(64 * 1024, 'x');
        while (client.connection->bytesToWrite() == 0)
            client.connection->Send(filler);
    }

    // Waits for at least this many calls, so surplus calls pass here. Tests that care compare the
    // whole list afterwards.
    bool waitForCalls(int count)
    {
        return waitFor([&] { return racks.calls.size() >= count; });
    }

    // Everything written to the client so far: a marker written after it on
    // the same connection shows when all of it has arrived, so that "nothing
    // else came" is checked without waiting on a clock.
    static QByteArray received(Client& client)
    {
        // The marker is written to the connection directly and cut off the result again. Reading
        // uses the bytes up, so a second call returns just what was sent after the first one.
        const QByteArray marker = "<marker>";
        client.connection->write(marker);
        QByteArray bytes;
        waitFor([&] {
            bytes += client.socket->readAll();
            return bytes.endsWith(marker);
        });
        return bytes.chopped(marker.size());
    }

    // The fake shared by all connections of a test. It records requests in calls, answers from
    // front, dirty and the carts, counts reads, and runs onKey during a key so that a test can
    // make keys slow.
    FakeRemoteRackAccess racks;
};

TEST_F(RemoteServerTest, GreetsWithFifteenBytesAndRemembersTheClient)
{
    Client client = connectClient();
    // The hex spells Hello!, two returns, NUMB 5 and a return. Comparing hex text keeps the
    // control bytes readable when the check fails.
    EXPECT_EQ(client.greeting.toHex(' '), QByteArray::fromHex("48656C6C6F210D0D4E554D4220350D").toHex(' '));
    EXPECT_EQ(app().remoteSocket(), client.connection);
    EXPECT_EQ(app().remoteAddress(), QStringLiteral("127.0.0.1"));
    ASSERT_NE(server()->tmr, nullptr);
    EXPECT_EQ(server()->tmr->interval(), 250);
    EXPECT_FALSE(server()->tmr->isSingleShot());
    EXPECT_TRUE(server()->tmr->isActive());
    EXPECT_TRUE(received(client).isEmpty()) << "no dump until one is asked for";
}

TEST_F(RemoteServerTest, FirstByteOfAReadIsACommand)
{
    // One chunk sent by a new client: front is the rack in front, with -1 for none, calls is the
    // exact list expected from the fake, and dump tells whether a rack dump must come back.
    struct Case {
        const char* name;
        int front;
        QByteArray chunk;
        QStringList calls;
        bool dump;
    };
    // The cases differ in what follows the command byte. Fade, pause and mute pass the whole chunk
    // on, command byte included, so "\x06z" gives pause, key 06 and key 7a. A dump request passes
    // on just the bytes after it. Literals such as "\x02" "1 3\r" are split because a hex escape
    // would otherwise swallow the digit 1.
    const Case cases[] = {
        {"previous rack, then a dump; the rest is dropped", 3, "\x03\x01z", {"previous"}, true},
        {"next rack, then a dump", 3, "\x04z", {"next"}, true},
        {"fade, then the chunk goes through the state machine",
         3,
         "\x05\x02"
         "1 3\r",
         {"fade", "key 05", "play 1 3"},
         false},
        {"pause", 3, "\x06z", {"pause", "key 06", "key 7a"}, false},
        {"mute", 3, "\x07", {"mute", "key 07"}, false},
        {"fade without a front rack drops the chunk", -1, "\x05z", {"fade (no front)"}, false},
        {"stop everything; the rest is dropped",
         3,
         "\x1b\x02"
         "1 3\r",
         {"stopAll"},
         false},
        {"dump request and keys",
         3,
         "\x01"
         "a\r\n",
         {"key 61", "key 0d", "key 0a"},
         true},
    };
    for (const Case& c : cases) {
        // The fake outlives a case, so its calls are cleared, while a new client per case brings a
        // connection with no half-collected input.
        racks.calls.clear();
        racks.front = c.front;
        Client client = connectClient();
        send(client, c.chunk);
        EXPECT_TRUE(waitForCalls(c.calls.size())) << c.name;
        const QByteArray bytes = received(client);
        EXPECT_EQ(racks.calls, c.calls) << c.name;
        // Comparing with c.dump checks both directions: the dump is there when expected, and
        // absent otherwise.
        EXPECT_EQ(bytes.startsWith("\rRACK 3 Beds\r"), c.dump) << c.name;
        if (c.dump) {
            // A dump holds one CART and one TIME line for each of the rack's 75 carts, filled or
            // not, and ends with END, a return and 100 spaces.
            EXPECT_EQ(bytes.count("\rCART 03 "), 75) << c.name;
            EXPECT_EQ(bytes.count("\rTIME 03 "), 75) << c.name;
            EXPECT_TRUE(bytes.endsWith("END \r" + QByteArray(100, ' '))) << c.name;
        }
    }
}

TEST_F(RemoteServerTest, DumpIsSentOnlyWhileARackIsInFront)
{
    Client client = connectClient();
    // The z after the dump request arrives as a key call. Waiting for it proves that the request
    // was handled before the test checks that nothing came back.
    send(client, "\x01z");
    ASSERT_TRUE(waitForCalls(1));
    EXPECT_TRUE(received(client).isEmpty());
}

TEST_F(RemoteServerTest, PlayRequestSplitAcrossReadsIsCarriedOut)
{
    Client client = connectClient();
    send(client, "\x02");
    // Waiting between the sends keeps the pieces in separate reads, since TCP may join them. The
    // first byte starts collecting, "1 3" gathers in the buffer, and the return carries out the
    // request.
    ASSERT_TRUE(waitFor([&] { return client.connection->inputState().state() == RemoteInputStateMachine::collecting; }));
    send(client, "1 3");
    ASSERT_TRUE(waitFor([&] { return client.connection->inputState().stateBuf() == "1 3"; }));
    send(client, "\r");
    ASSERT_TRUE(waitForCalls(1));
    EXPECT_EQ(racks.calls, QStringList{"play 1 3"});
}

TEST_F(RemoteServerTest, EveryClientReceivesEveryTimeChange)
{
    Client first = connectClient();
    Client second = connectClient();
    // Cart 6 was never filled, so its line carries zero times and a 0 flag, and yet it is reported
    // because it changed.
    racks.dirty = {{3, 5}, {3, 6}};
    first.connection->PeriodicTimer();
    second.connection->PeriodicTimer();
    const QByteArray expected = "\rTIME 03 05 00:03:25 00:01:05 00:02:20 1 03\r"
                                "\rTIME 03 06 00:00:00 00:00:00 00:00:00 0 03\r";
    EXPECT_EQ(received(first), expected);
    EXPECT_EQ(received(second), expected);

    // Nothing has been marked dirty since the last sweep, so this one must send nothing.
    first.connection->PeriodicTimer();
    second.connection->PeriodicTimer();
    EXPECT_TRUE(received(first).isEmpty()) << "an unchanged cart is not sent again";
}

TEST_F(RemoteServerTest, NoticesGoToEveryClientAndCartLinesToTheLastOnly)
{
    Client first = connectClient();
    Client second = connectClient();
    app().SendMessageToAllConnections(RemoteProtocol::PlayingNotice(QStringLiteral("Intro")));
    // This goes to the remembered connection, which is the one that connected last. Placed between
    // the two notices, it also shows that the second client gets all three in the order of the
    // calls.
    app().UpdateCartInfoToRemote(3, 5);
    app().SendMessageToAllConnections(RemoteProtocol::StopNotice());
    EXPECT_EQ(received(first), QByteArray(":Playing Intro\r:\r"));
    EXPECT_EQ(received(second), QByteArray(":Playing Intro\r\rCART 03 05 200 200 200 Intro\r:\r"));
}

TEST_F(RemoteServerTest, AnOlderClientLeavingKeepsTheNewerOneRemembered)
{
    Client first = connectClient();
    Client second = connectClient();
    first.socket->disconnectFromHost();
    ASSERT_TRUE(waitFor([&] { return server()->ActiveConnections().size() == 1; }));
    // The remembered socket and address are cleared when the remembered client itself leaves, not
    // when some other one does.
    EXPECT_EQ(app().remoteSocket(), second.connection);
    EXPECT_EQ(app().remoteAddress(), QStringLiteral("127.0.0.1"));

    second.socket->disconnectFromHost();
    ASSERT_TRUE(waitFor([&] { return server()->ActiveConnections().isEmpty(); }));
    EXPECT_EQ(app().remoteSocket(), nullptr);
    EXPECT_TRUE(app().remoteAddress().isEmpty());
}

TEST_F(RemoteServerTest, PortBelowOneStopsListeningAndClosesEveryClient)
{
    Client first = connectClient();
    Client second = connectClient();
    // Switching the port off keeps the server object, so this pointer stays usable for the checks
    // below and for the later proof that the same object listens again.
    RemoteServer* const listening = server();
    const qint64 port = listening->Port;
    app().setPreference(&Preferences::prefsRemotePortNumber, 0);
    app().InitRemotePort();

    EXPECT_FALSE(listening->IsListening());
    EXPECT_TRUE(listening->ActiveConnections().isEmpty());
    EXPECT_EQ(app().remoteSocket(), nullptr);
    // The server's side is closed as soon as InitRemotePort returns, but the client sockets learn
    // of it when the event loop runs.
    EXPECT_TRUE(waitFor([&] {
        return first.socket->state() == QAbstractSocket::UnconnectedState
               && second.socket->state() == QAbstractSocket::UnconnectedState;
    }));

    app().setPreference(&Preferences::prefsRemotePortNumber, port);
    app().InitRemotePort();
    EXPECT_EQ(server(), listening) << "the same server listens again";
    EXPECT_TRUE(server()->IsListening());
}

TEST_F(RemoteServerTest, PortAbove65535IsRefusedWithErrorTwentyTwo)
{
    // The range has to be checked on the full 64-bit value. Cut to 16 bits, 65536 would become 0
    // and 70000 would become 4464; 4294967297 is 2^32 + 1 and would turn into the valid port 1
    // even in 32 bits.
    for (const qint64 port : {qint64(65536), qint64(70000), qint64(4294967297)}) {
        app().setPreference(&Preferences::prefsRemotePortNumber, port);
        app().InitRemotePort();
        EXPECT_FALSE(server()->IsListening()) << port;
        EXPECT_EQ(server()->myError, 22) << port;
        EXPECT_EQ(app().preferences().prefsRemotePortNumber, port) << "the setting stays as entered";
    }
}

TEST_F(RemoteServerTest, PortInUseIsReportedAndKeptAfterListeningAgain)
{
    // Holds its port for the whole test, so the server's attempt to listen there must fail.
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::Any, 0));
    // Noted before the change, because the server gives this port up when it moves and can then
    // return to it.
    const qint64 free = server()->Port;
    app().setPreference(&Preferences::prefsRemotePortNumber, squatter.serverPort());
    app().InitRemotePort();
    EXPECT_FALSE(server()->IsListening());
    // 98 is the Linux error number for an address already in use.
    EXPECT_EQ(server()->myError, 98);

    app().setPreference(&Preferences::prefsRemotePortNumber, free);
    app().InitRemotePort();
    EXPECT_TRUE(server()->IsListening());
    EXPECT_EQ(server()->myError, 98) << "the last error stays shown";
}

TEST_F(RemoteServerTest, APortThatDoesNotListenHasALineInTheLog)
{
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::Any, 0));
    struct Case {
        qint64 port;
        QString line;
    };
    const Case cases[] = {
        {squatter.serverPort(),
         QStringLiteral("Remote control is not listening: Port %1 is already in use").arg(squatter.serverPort())},
        {70000, QStringLiteral("Remote control is not listening: Port 70000 is not from 1 to 65535")},
    };
    for (const Case& c : cases) {
        // A new capture for each case starts empty, so comparing with a one-line list proves that
        // exactly one line was written for this failure.
        LogCapture log("velmora.remote");
        app().setPreference(&Preferences::prefsRemotePortNumber, c.port);
        app().InitRemotePort();
        EXPECT_FALSE(server()->IsListening()) << c.port;
        EXPECT_EQ(log.lines(), QStringList{c.line}) << c.port;
        EXPECT_FALSE(server()->ListenProblem().isEmpty()) << c.port;
    }

    // Listening again writes no line and empties ListenProblem, whereas myError keeps the last
    // error.
    LogCapture log("velmora.remote");
    app().setPreference(&Preferences::prefsRemotePortNumber, freePort());
    app().InitRemotePort();
    EXPECT_TRUE(server()->IsListening());
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_TRUE(server()->ListenProblem().isEmpty());
}

// Built on AppTest directly, because the setup of RemoteServerTest would already have made a
// server.
class RemoteServerOffTest : public AppTest {};

TEST_F(RemoteServerOffTest, NoServerIsMadeWhileThePortIsBelowOne)
{
    for (const qint64 port : {qint64(0), qint64(-5)}) {
        app().setPreference(&Preferences::prefsRemotePortNumber, port);
        app().InitRemotePort();
        EXPECT_EQ(app().theServerSocket(), nullptr) << port;
        // These two calls have no check of their own: getting through them with no server present
        // is what is tested.
        app().SendMessageToAllConnections(RemoteProtocol::StopNotice());
        app().UpdateCartInfoToRemote(0, 0);
    }
}

TEST_F(RemoteServerTest, DumpsAskedForWhileOneIsQueuedAreSentOnce)
{
    racks.front = 3;
    Client client = connectClient();
    // With output already waiting, the first request builds its dump and queues it behind the
    // filler. The other four find it still waiting and are merged into one later dump, so five
    // requests give two dumps.
    fillUntilOutputWaits(client);
    for (int i = 0; i < 5; ++i)
        client.connection->SendRacksInfo();
    EXPECT_EQ(racks.frontReads, 1) << "no dump is built while the first still waits";

    QByteArray bytes;
    // Reading lets the queued output drain, and only then can the second dump be built. The filler
    // comes first, so the test counts END lines instead of comparing the start.
    ASSERT_TRUE(waitFor([&] {
        bytes += client.socket->readAll();
        return bytes.count("END \r") == 2 && bytes.endsWith(QByteArray(100, ' '));
    }));
    EXPECT_TRUE(received(client).isEmpty()) << "the four queued requests give one further dump";
    EXPECT_EQ(bytes.count("\rRACK 3 Beds\r"), 2);
    EXPECT_EQ(bytes.count("\rCART 03 05 200 200 200 Intro\r"), 2);
}

TEST_F(RemoteServerTest, ADumpAskedForOnceTheLastHasGoneIsSentAtOnce)
{
    racks.front = 3;
    Client client = connectClient();
    for (int round = 0; round < 3; ++round) {
        send(client, "\x01");
        QByteArray dump;
        // Waiting for the closing spaces means the dump has left the connection. The next round's
        // request therefore meets no waiting dump and is not merged.
        ASSERT_TRUE(waitFor([&] {
            dump += client.socket->readAll();
            return dump.endsWith("END \r" + QByteArray(100, ' '));
        })) << round;
        EXPECT_TRUE(dump.startsWith("\rRACK 3 Beds\r")) << round;
        EXPECT_EQ(dump.count("\rRACK "), 1) << round;
    }
    EXPECT_TRUE(received(client).isEmpty());
}

TEST_F(RemoteServerTest, AClientLettingOutputPileUpUnreadIsClosedWithALineInTheLog)
{
    LogCapture log("velmora.remote");
    Client client = connectClient();
    fillUntilOutputWaits(client);
    // Tops the waiting output up to exactly maxUnsentBytes. The limit itself is allowed, so the
    // single byte sent next is the one that goes over it.
    client.connection->Send(QByteArray(ClientSocket::maxUnsentBytes - client.connection->bytesToWrite(), 'x'));
    EXPECT_EQ(server()->ActiveConnections().size(), 1) << "a full 1 MiB is still kept";
    EXPECT_TRUE(log.lines().isEmpty());

    // The connection is closed within Send: the list is empty with no event loop run in between.
    // Code that calls Send must expect the connection to be gone afterwards.
    client.connection->Send("y");
    EXPECT_TRUE(server()->ActiveConnections().isEmpty());
    EXPECT_EQ(app().remoteSocket(), nullptr);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].startsWith(QStringLiteral("Remote client 127.0.0.1 closed")))
        << log.lines()[0].toStdString();
    EXPECT_TRUE(waitFor([&] {
        client.socket->readAll();
        return client.socket->state() == QAbstractSocket::UnconnectedState;
    }));
}

TEST_F(RemoteServerTest, ClientsPastTheCapAreClosedAtOnceWithALineInTheLog)
{
    LogCapture log("velmora.remote");
    // The cap counts active connections, so the third client is the first to be refused.
    server()->maxConnections = 2;
    Client first = connectClient();
    Client second = connectClient();

    // A bare socket, because connectClient expects a greeting and a server-side connection, and a
    // refused client gets neither.
    QTcpSocket refused;
    refused.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(server()->Port));
    QByteArray heard;
    EXPECT_TRUE(waitFor([&] {
        heard += refused.readAll();
        return refused.state() == QAbstractSocket::UnconnectedState;
    }));
    EXPECT_TRUE(heard.isEmpty()) << "no greeting";
    EXPECT_EQ(server()->ActiveConnections().size(), 2);
    // A refused client must not replace the last accepted one as the remembered client.
    EXPECT_EQ(app().remoteSocket(), second.connection);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].startsWith(QStringLiteral("Remote client 127.0.0.1 refused")))
        << log.lines()[0].toStdString();

    first.socket->disconnectFromHost();
    ASSERT_TRUE(waitFor([&] { return server()->ActiveConnections().size() == 1; }));
    Client third = connectClient();
    EXPECT_EQ(third.greeting, QByteArray("Hello!\r\rNUMB 5\r")) << "a freed place is taken again";
}

// A crowd knocking again and again must not flood the log: a burst of
// refusals writes its first line, and one more with the count when it ends.
TEST_F(RemoteServerTest, ABurstOfRefusedClientsWritesOneLineAndItsCount)
{
    LogCapture log("velmora.remote");
    // A cap of 0 refuses every client, so no connection has to be set up first.
    server()->maxConnections = 0;
    // Starts all the connections before the event loop runs, so they arrive as one burst. A socket
    // leaves UnconnectedState on connecting, so finding it there again means that its attempt has
    // ended.
    const auto refuse = [this](int clients) {
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        for (int i = 0; i < clients; ++i) {
            sockets.push_back(std::make_unique<QTcpSocket>());
            sockets.back()->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(server()->Port));
        }
        return waitFor([&] {
            return std::all_of(sockets.begin(), sockets.end(),
                               [](const auto& socket) { return socket->state() == QAbstractSocket::UnconnectedState; });
        });
    };
    ASSERT_TRUE(refuse(40));
    ASSERT_EQ(log.lines().size(), 1) << log.lines().join('\n').toStdString();
    EXPECT_TRUE(log.lines()[0].startsWith(QStringLiteral("Remote client 127.0.0.1 refused")))
        << log.lines()[0].toStdString();

    // Called by hand to end the burst. Of the 40 refusals the first had its own line, which leaves
    // 39 for the count; the second call finds nothing left to report and writes nothing.
    server()->ReportRefusals();
    ASSERT_EQ(log.lines().size(), 2);
    EXPECT_TRUE(log.lines()[1].startsWith(QStringLiteral("Remote control refused 39 more clients")))
        << log.lines()[1].toStdString();
    server()->ReportRefusals();
    EXPECT_EQ(log.lines().size(), 2) << "a burst is counted once";

    ASSERT_TRUE(refuse(1));
    EXPECT_EQ(log.lines().size(), 3) << "the next burst has its own line";
}

TEST_F(RemoteServerTest, RunningOutOfOpenFilesOnlyPausesAccepting)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' own checks need free file descriptors, which this test uses up";
#endif
    LogCapture log("velmora.remote");
    OpenFilesUsedUp used(1); // one descriptor left: the client's own socket
    ASSERT_TRUE(used.holding());

    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(server()->Port));
    // The system completes the client's connection by itself, so the client needs just its own
    // descriptor. It is the server's accept that finds none left and reports EMFILE.
    const bool failed = waitFor([&] { return server()->myError == EMFILE; });
    // The descriptors are returned before any check, so that a failing test does not leave the
    // process without files.
    used.giveBack();
    ASSERT_TRUE(failed) << "the server could not accept";
    EXPECT_TRUE(server()->IsListening());
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].startsWith(QStringLiteral("Remote control could not accept")))
        << log.lines()[0].toStdString();

    // Called by hand instead of waiting for accepting to resume. The client has stayed in the
    // system's queue meanwhile and gets its greeting without connecting again.
    server()->ResumeAccepting();
    EXPECT_EQ(readBytes(client, 15), QByteArray("Hello!\r\rNUMB 5\r"))
        << "the waiting client is taken once files are free";
}

TEST_F(RemoteServerTest, ClientsAlreadyConnectedAreStillAnsweredWithNoFileLeft)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' own checks need free file descriptors, which this test uses up";
#endif
    Client client = connectClient();
    // Taken after connecting, which needs descriptors itself. From here on, reading a request, a
    // sweep and its output have to manage without opening anything.
    OpenFilesUsedUp used(0);
    ASSERT_TRUE(used.holding());
    send(client, "\x02"
                 "1 3\r");
    ASSERT_TRUE(waitForCalls(1));
    EXPECT_EQ(racks.calls, QStringList{"play 1 3"});
    racks.dirty = {{3, 5}};
    client.connection->PeriodicTimer();
    EXPECT_EQ(received(client), QByteArray("\rTIME 03 05 00:03:25 00:01:05 00:02:20 1 03\r"));
}

TEST_F(RemoteServerTest, ASweepReadsEachChangedCartOnceWhateverTheNumberOfClients)
{
    std::vector<Client> clients;
    for (int i = 0; i < 5; ++i)
        clients.push_back(connectClient());
    // The second round marks the same cart again, which shows that the shared result serves one
    // sweep and is not reused for a later change.
    for (int round = 0; round < 2; ++round) {
        racks.dirty = {{3, 5}};
        racks.cartReads = 0;
        // Five connections run their timer, but the cart is read once, and all five still receive
        // the line.
        for (Client& client : clients)
            client.connection->PeriodicTimer();
        EXPECT_EQ(racks.cartReads, 1) << round;
        for (Client& client : clients)
            EXPECT_EQ(received(client), QByteArray("\rTIME 03 05 00:03:25 00:01:05 00:02:20 1 03\r")) << round;
    }
}

TEST_F(RemoteServerTest, ASweepGoesStraightToTheSystemAheadOfNothing)
{
    racks.front = 3;
    Client client = connectClient();
    racks.dirty = {{3, 5}};
    client.connection->PeriodicTimer();
    // Checked before any event loop runs, so the sweep must have handed its bytes to the system
    // within the call.
    EXPECT_EQ(client.connection->bytesToWrite(), 0) << "nothing waits for the event loop";
    // Nothing runs between this dump and the next sweep. The sweep's line has to queue behind the
    // dump, or it would land in the middle of it.
    client.connection->SendRacksInfo();
    racks.dirty = {{3, 6}};
    client.connection->PeriodicTimer();
    const QByteArray bytes = received(client);
    EXPECT_TRUE(bytes.startsWith("\rTIME 03 05 00:03:25 00:01:05 00:02:20 1 03\r\rRACK 3 Beds\r"));
    EXPECT_TRUE(bytes.endsWith("END \r" + QByteArray(100, ' ') + "\rTIME 03 06 00:00:00 00:00:00 00:00:00 0 03\r"))
        << "a sweep after a waiting dump goes out after it";
}

TEST_F(RemoteServerTest, IdleConnectionsAreAnsweredEveryTimeAndTheirEndNoticed)
{
    Client first = connectClient();
    Client second = connectClient();
    for (int round = 0; round < 3; ++round) {
        send(first, "\x02"
                    "1 3\r");
        send(second, "k");
        // Each round adds one play and one key call, so the totals to wait for are 2, 4 and 6. 'k'
        // is recorded as key 6b.
        ASSERT_TRUE(waitForCalls(2 * (round + 1))) << round;
        EXPECT_TRUE(received(first).isEmpty()) << round;
    }
    EXPECT_EQ(racks.calls.count(QStringLiteral("play 1 3")), 3);
    EXPECT_EQ(racks.calls.count(QStringLiteral("key 6b")), 3);

    first.socket->disconnectFromHost();
    ASSERT_TRUE(waitFor([&] { return server()->ActiveConnections().size() == 1; })) << "the end is noticed too";
    EXPECT_EQ(server()->ActiveConnections().front(), second.connection);
}

// Clients pouring bytes share the time given to the remote's input with a
// client that asks for one thing: its request is taken in its turn, not
// after each pouring client has had its fill.
TEST_F(RemoteServerTest, ARequestBesidePouringClientsIsTakenInItsTurn)
{
    constexpr int pouring = 20;
    constexpr int poured = 8 * 1024;
    constexpr int keyMicroseconds = 20;
    // How many keys fit into one pass: at 20 microseconds each, every millisecond of the budget
    // takes 50. The limit below allows four such passes, far below the 20 * 8192 = 163840 keys
    // poured in all.
    constexpr int keysInAPass = RemoteInputTurns::passBudgetMs * 1000 / keyMicroseconds;
    std::vector<Client> flooders;
    for (int i = 0; i < pouring; ++i)
        flooders.push_back(connectClient());
    Client asking = connectClient();
    // Each key costs a little, as one given to fifty racks does.
    racks.onKey = [keyMicroseconds] {
        // Spins instead of sleeping, because a sleep can last much longer than 20 microseconds and
        // would spoil the count of keys per pass.
        const QDeadlineTimer spent(std::chrono::microseconds(keyMicroseconds), Qt::PreciseTimer);
        while (!spent.hasExpired()) {
        }
    };
    for (Client& flooder : flooders)
        send(flooder, QByteArray(poured, 'k'));
    send(asking, "\x02"
                 "1 3\r");
    ASSERT_TRUE(waitFor([&] { return racks.calls.contains(QStringLiteral("play 1 3")); }));
    // The index of the request in the call list is the number of keys taken before it.
    const qsizetype keysBefore = racks.calls.indexOf(QStringLiteral("play 1 3"));
    // Its turn comes within the next pass or two, not after a pass for each pouring client.
    EXPECT_LT(keysBefore, 4 * keysInAPass) << "keys taken before the request";
    // Dropping the cost per key lets the remaining input drain quickly. The final count is all
    // poured bytes plus the one request.
    racks.onKey = nullptr;
    EXPECT_TRUE(waitForCalls(pouring * poured + 1)) << "every poured byte is taken in the end";
}

// What a client pours waits in the system once a chunk waits in the
// connection: the program holds little of it, however much is sent.
TEST_F(RemoteServerTest, APouringClientIsHeldBackByTheSystem)
{
    Client flooder = connectClient();
    // At a millisecond per key the server takes input far more slowly than the client offers it,
    // so the 16 MiB must pile up somewhere.
    racks.onKey = [] { QThread::msleep(1); };
    flooder.socket->write(QByteArray(16 * 1024 * 1024, 'k'));
    ASSERT_TRUE(waitFor([&] { return !racks.calls.isEmpty(); }));
    // These passes give the connection every chance to read more than it should before its buffer
    // is measured.
    for (int pass = 0; pass < 20; ++pass)
        QCoreApplication::processEvents();
    EXPECT_LE(flooder.connection->bytesAvailable(), ClientSocket::maxChunkBytes);
    EXPECT_GT(flooder.socket->bytesToWrite(), 0) << "the client could not hand everything over";
    // The slow key has to go before the abort, or each byte the system already holds would still
    // cost a millisecond.
    racks.onKey = nullptr;
    flooder.socket->abort();
    // The end is seen only once the server has taken what the system had
    // already accepted from the client: megabytes, slow under a sanitizer.
    EXPECT_TRUE(waitFor([&] { return server()->ActiveConnections().isEmpty(); }, 90000));
}

TEST_F(RemoteServerTest, ALongChunkIsTakenInOrderWithTheEventLoopRunningBetweenSlices)
{
    Client client = connectClient();
    // The first key starts a zero timer, which can fire only when control returns to the event
    // loop. With 60 keys of at least 1 ms each, it lands among them only if the chunk is handled
    // in slices.
    racks.onKey = [&] {
        if (racks.calls.size() == 1)
            QTimer::singleShot(0, [&] { racks.calls << QStringLiteral("other event"); });
        QThread::msleep(1);
    };
    send(client, QByteArray(60, 'k')
                     + "\x02"
                       "1 3\r");
    // 60 keys, the play request and the other event make 62 entries.
    ASSERT_TRUE(waitForCalls(62));
    const qsizetype other = racks.calls.indexOf(QStringLiteral("other event"));
    EXPECT_GT(other, 0);
    EXPECT_LT(other, 60) << "another event ran before the chunk was done";
    // With the foreign entry taken out, the rest must be the 60 keys followed by the request, so
    // slicing has changed no order.
    racks.calls.removeAt(other);
    EXPECT_EQ(racks.calls, QStringList(60, QStringLiteral("key 6b")) << QStringLiteral("play 1 3"));
}
