/*
 * Runs VersionCheck against a small HTTP server on the loopback address and checks the request it
 * sends, the offer it makes from the reply, and what each answer does to the stored skipped
 * version and the opened addresses. runCheck takes one check from its start to its finished signal
 * and returns the outcome text, while fakes record the questions and addresses. The server lives
 * on the test's own thread, so it can answer only while the event loop in runCheck is running.
 */
#include "app/shelltestsupport.h"
#include "prefs/versioncheck.h"
#include "support/apptest.h"

#include <QEventLoop>
#include <QPointer>
#include <QSysInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Answers every connection with one canned HTTP reply and keeps the request
// lines it was sent.
class LocalHttpServer : public QTcpServer {
public:
    explicit LocalHttpServer(QByteArray reply) : reply_(std::move(reply))
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // Takes connections until none is left, since several may be waiting by the time the
            // signal is handled.
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // No port is given, so the system picks a free one, and base() reads it back.
        listen(QHostAddress::LocalHost);
    }
    QUrl base() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(serverPort())); }
    QStringList requestLines;

private:
    void Answer(QTcpSocket* socket)
    {
        // A request may arrive in pieces, so bytes are gathered per socket until the blank line
        // that ends the headers; before that nothing is recorded or answered.
        QByteArray& request = pending_[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        requestLines << QString::fromLatin1(request.left(request.indexOf("\r\n")));
        socket->write(reply_);
        // Closes only after the written bytes have gone out, so even the long reply is not cut
        // short here.
        socket->disconnectFromHost();
    }
    QByteArray reply_;
    QHash<QTcpSocket*, QByteArray> pending_;
};

// The length is counted from the body, so an empty body is announced as 0 bytes.
QByteArray httpReply(const char* status, const QByteArray& body)
{
    return QByteArray("HTTP/1.0 ") + status
           + "\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// The recorded form of the question: its text, then the three buttons, parted by bars. In the
// cases below the answer Default goes with Yes, Cancel with Not Now and Alternate with Skip This
// Version.
const QString offer = QStringLiteral(
    "A new version of this program, %1, is now available. Would you like your web browser to open the download "
    "page so you can get a copy?|Yes|Not Now|Skip This Version");

} // namespace

class VersionCheckTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        application->setUrlOpener(&urls);
    }
    // Runs one check against `server` to its end; its outcome.
    QString runCheck(const QUrl& server)
    {
        // Guarded, because the check may be deleted before this method is done with it.
        QPointer<VersionCheck> check = new VersionCheck(server, application.get());
        QEventLoop loop;
        // Connected before the check starts, because it may finish inside the call. A quit sent
        // before exec() has no effect, which is why the loop is entered only while the outcome is
        // still empty.
        QObject::connect(check, &VersionCheck::finished, &loop, &QEventLoop::quit);
        // Ends the wait after 10 seconds if the signal never comes; the outcome is then empty and
        // the caller's comparison fails.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        QString outcome;
        // Copies the text while the signal is being delivered, so it outlives the check. The quit
        // connected earlier does not prevent this, as exec() returns only after the delivery is
        // over.
        QObject::connect(check, &VersionCheck::finished, &loop, [&outcome, check] { outcome = check->outcome; });
        check->CheckForLatestVersion(1080, QStringLiteral("https://example.org/download/velmora.html"));
        if (check && outcome.isEmpty())
            loop.exec();
        return outcome;
    }
    FakeUrlOpener urls;
};

TEST_F(VersionCheckTest, TheRequestFieldsHaveTheirWidths)
{
    struct Case {
        const char* name;
        QString field;
        const char* expected;
    };
    // Program numbers fill four characters: 42 is padded to 0042 and 12345 is cut to 1234. The
    // version 5, 0, 0 becomes 500 and gives way to a skipped version only if that is newer: 501
    // replaces it, 499 does not, and 5010 is cut to 501. System versions use two digits for each
    // part, so 10.9 gives 1009, and a text without a number gives 0000.
    const Case cases[] = {
        {"program 42", VersionCheck::ProgramNumberField(42), "0042"},
        {"program of five digits", VersionCheck::ProgramNumberField(12345), "1234"},
        {"program 1080", VersionCheck::ProgramNumberField(1080), "1080"},
        {"nothing skipped", VersionCheck::VersionField(5, 0, 0, 0), "500"},
        {"501 skipped", VersionCheck::VersionField(5, 0, 0, 501), "501"},
        {"499 skipped", VersionCheck::VersionField(5, 0, 0, 499), "500"},
        {"5.0.10 skipped", VersionCheck::VersionField(5, 0, 0, 5010), "501"},
        {"Debian 12", VersionCheck::OsVersionField("12"), "1200"},
        {"10.15", VersionCheck::OsVersionField("10.15"), "1015"},
        {"10.9", VersionCheck::OsVersionField("10.9"), "1009"},
        {"24.04", VersionCheck::OsVersionField("24.04"), "2404"},
        {"unknown", VersionCheck::OsVersionField(""), "0000"},
        {"rolling", VersionCheck::OsVersionField("unstable"), "0000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.field, QString::fromLatin1(c.expected)) << c.name;
}

TEST_F(VersionCheckTest, TheRequestNamesProgramVersionAndSystem)
{
    LocalHttpServer server(httpReply("200 OK", "LATEST"));
    ASSERT_TRUE(server.isListening());
    // Built from the machine the test runs on, so the expected request fits any system.
    const QString system = QStringLiteral("L") + VersionCheck::OsVersionField(QSysInfo::productVersion());
    struct Case {
        const char* name;
        qint64 skipped;
        QString request;
    };
    // The fields follow one another without separators: 1080 for the program, 500 or the skipped
    // 501 for the version, then the system.
    const Case cases[] = {
        {"nothing skipped", 0, "GET /version/versionb.html?p=1080500" + system + " HTTP/1.1"},
        {"a newer version skipped", 501, "GET /version/versionb.html?p=1080501" + system + " HTTP/1.1"},
    };
    for (const Case& c : cases) {
        // Both cases share one server, so earlier request lines must go before the list is
        // compared.
        server.requestLines.clear();
        app().setPreference(&Preferences::lastUpdateCheckVersion, c.skipped);
        EXPECT_EQ(runCheck(server.base()), QStringLiteral("this is the latest version")) << c.name;
        EXPECT_EQ(server.requestLines, QStringList{c.request}) << c.name;
    }
    EXPECT_TRUE(messages.asked.isEmpty());
}

TEST_F(VersionCheckTest, TheReplyIsOfferedOnlyWhenItNamesAVersion)
{
    using Answer = MessageBoxes::Answer;
    struct Case {
        const char* name;
        QByteArray reply;
        Answer answer;
        QStringList asked;
        qint64 skippedAfter;
        QList<QUrl> opened;
        const char* outcome;
    };
    const QUrl download(QStringLiteral("https://example.org/download/velmora.html"));
    // The offered text ends at the first space but keeps a line break. Skipping stores the digits
    // up to the first letter as a number, so both 5.1.0 and 5.1.0b2 leave 510. The 404 and the
    // huge reply carry a well-formed version on purpose, to show that status and length decide
    // before the content does.
    const Case cases[] = {
        {"skip", httpReply("200 OK", "5.1.0 and more text"), Answer::Alternate, {offer.arg("5.1.0")}, 510, {}, "5.1.0 is offered; skipped"},
        {"letters after the digits", httpReply("200 OK", "5.1.0b2"), Answer::Alternate, {offer.arg("5.1.0b2")}, 510, {}, "5.1.0b2 is offered; skipped"},
        {"yes", httpReply("200 OK", "5.2.0"), Answer::Default, {offer.arg("5.2.0")}, 0, {download}, "5.2.0 is offered; the download page was asked for"},
        {"not now", httpReply("200 OK", "5.2.0\n"), Answer::Cancel, {offer.arg("5.2.0\n")}, 0, {}, "5.2.0\n is offered; not now"},
        {"latest", httpReply("200 OK", "LATEST"), Answer::Default, {}, 0, {}, "this is the latest version"},
        {"latest and more", httpReply("200 OK", "LATEST 5.0.0"), Answer::Default, {}, 0, {}, "this is the latest version"},
        {"not found", httpReply("404 Not Found", "5.9.9"), Answer::Alternate, {}, 0, {}, "the server answered with status 404; nothing is offered"},
        {"error page", httpReply("200 OK", "<!DOCTYPE html><html></html>"), Answer::Alternate, {}, 0, {}, "the reply names no version; nothing is offered"},
        {"empty", httpReply("200 OK", ""), Answer::Alternate, {}, 0, {}, "the reply names no version; nothing is offered"},
        {"huge", httpReply("200 OK", "5.3.0 " + QByteArray(200000, 'x')), Answer::Alternate, {}, 0, {}, "the reply is longer than 1024 bytes; nothing is offered"},
    };
    for (const Case& c : cases) {
        LocalHttpServer server(c.reply);
        ASSERT_TRUE(server.isListening()) << c.name;
        // The application and its fakes serve every row, so the 510 stored by a skip and the
        // recorded calls are cleared first.
        app().setPreference(&Preferences::lastUpdateCheckVersion, 0);
        messages.asked.clear();
        messages.answers = {c.answer};
        urls.opened.clear();
        EXPECT_EQ(runCheck(server.base()), QString::fromLatin1(c.outcome)) << c.name;
        EXPECT_EQ(messages.asked, c.asked) << c.name;
        EXPECT_EQ(app().preferences().lastUpdateCheckVersion, c.skippedAfter) << c.name;
        EXPECT_EQ(urls.opened, c.opened) << c.name;
        EXPECT_TRUE(messages.shown.isEmpty()) << c.name;
    }
}

TEST_F(VersionCheckTest, WithoutAServerNothingIsSentAndNoReplyChangesNothing)
{
    EXPECT_EQ(runCheck(QUrl()), QStringLiteral("no update server is set; nothing was sent"));

    LocalHttpServer closed(QByteArray{});
    // The address must be read before close(), as a closed server reports port 0. The port was
    // open a moment ago and now has no listener, so the connection is refused.
    const QUrl gone = closed.base();
    closed.close();
    EXPECT_TRUE(runCheck(gone).startsWith(QStringLiteral("no reply: "))) << "a refused connection";
    EXPECT_TRUE(messages.asked.isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(VersionCheckTest, TheApplicationSendsNothingWhileNoUpdateServerIsSet)
{
    // Has to hold before the call below, which would otherwise contact a real server.
    ASSERT_TRUE(app().updateServerHost().isEmpty()) << "the default";
    app().CheckForTheLatestVersion();
    const QList<VersionCheck*> checks = application->findChildren<VersionCheck*>();
    // The check is a child of the application and already has its outcome when the call returns,
    // with no event loop run in between.
    ASSERT_EQ(checks.size(), 1);
    EXPECT_EQ(checks.first()->outcome, QStringLiteral("no update server is set; nothing was sent"));
    EXPECT_EQ(app().programNumber(), 1080);
}
