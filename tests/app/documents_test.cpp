/*
 * Checks how documents reach the App and which window each one opens, whether they come through
 * Event_OpenDocument, OpenDesktopDocuments or the local socket on which a second start hands over
 * its files. The fixture turns the App's two signals into strings such as "playlist early", so a
 * test can compare kind, name and order at once. Documents wait until startWithoutRacks has run,
 * and socket tests must run the event loop before they can see a result. A separate test at the
 * end checks the table of file types.
 */
#include "app/filetypes.h"
#include "platform/os/desktopdocuments.h"
#include "platform/os/nativefilenames.h"
#include "support/apptest.h"
#include "support/backgroundwork.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QLocalSocket>
#include <QTimer>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

class DesktopDocumentsTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        connect();
    }
    // The connections belong to the present App object, so a test that replaced it would have to
    // call this again.
    void connect()
    {
        QObject::connect(application.get(), &App::playListDocumentOpened,
                         [this](const QString& file) { opened << "playlist " + QFileInfo(file).fileName(); });
        QObject::connect(application.get(), &App::timedListDocumentOpened,
                         [this](const QString& file) { opened << "timed " + QFileInfo(file).fileName(); });
    }
    // Socket traffic needs the event loop; bounded so a fault fails, not hangs.
    template <class Done> bool runEventsUntil(Done done)
    {
        QDeadlineTimer deadline(5000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The result comes from done() and not from the deadline, so a condition met in the last
        // round still counts. done is called repeatedly and must have no side effects.
        return done();
    }
    QString socketPath() const { return home() + "/runtime/velmora-documents"; }
    QString requestReply(const QByteArray& request)
    {
        QLocalSocket client;
        client.connectToServer(socketPath());
        client.write(request);
        // Waits for a full line or for the server to hang up. A request that gets no line gives an
        // empty string, which differs from the lone newline sent for an event that is not handled.
        runEventsUntil([&] { return client.canReadLine() || client.state() == QLocalSocket::UnconnectedState; });
        return QString::fromUtf8(client.readLine());
    }
    QStringList opened;
};

TEST_F(DesktopDocumentsTest, TheFirstValueOfAFileChoosesTheWindow)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList opened;
    };
    // The first two bytes, read as a big-endian number, decide: 00ca (202) and 00c9 (201) open a
    // playlist and 012d (301) a timed one. 0065 and 0191 are whole values that open neither, and a
    // file of one byte or none has no first value at all.
    const Case cases[] = {
        {"playlist", QByteArray::fromHex("00ca0003"), {"playlist playlist"}},
        {"old playlist", QByteArray::fromHex("00c9"), {"playlist old playlist"}},
        {"timed playlist", QByteArray::fromHex("012d0000"), {"timed timed playlist"}},
        {"rack", QByteArray::fromHex("0065004b00"), {}},
        {"archive", QByteArray::fromHex("0191"), {}},
        {"one byte", QByteArray::fromHex("00"), {}},
        {"empty", QByteArray(), {}},
    };
    // Started before the loop, since a document given earlier would be held back and `opened`
    // would stay empty.
    startWithoutRacks();
    for (const Case& c : cases) {
        opened.clear();
        application->Event_OpenDocument(writeFile(home() + "/" + c.name, c.bytes));
        EXPECT_EQ(opened, c.opened) << c.name;
    }
    opened.clear();
    // Neither a missing path nor a folder may send a signal.
    application->Event_OpenDocument(home() + "/missing");
    application->Event_OpenDocument(home());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(DesktopDocumentsTest, DocumentsArrivingBeforeStartUpWaitForIt)
{
    const QString file = writeFile(home() + "/early", QByteArray::fromHex("00ca"));
    application->OpenDesktopDocuments({file});
    EXPECT_TRUE(opened.isEmpty());
    // The waiting document is opened before this call returns, so no event loop is needed here.
    startWithoutRacks();
    EXPECT_EQ(opened, QStringList({"playlist early"}));
}

TEST_F(DesktopDocumentsTest, DocumentsThatCannotBeReadAreNamedInOneMessage)
{
    const QString good = writeFile(home() + "/good", QByteArray::fromHex("00ca"));
    const QString rack = writeFile(home() + "/Rack 1", QByteArray::fromHex("0065004b00"));
    const QString cut = writeFile(home() + "/cut", QByteArray::fromHex("01"));
    // Three of the five cannot be read: the missing one, the one-byte file, whose first value is
    // cut off, and the folder. The rack has a whole first value, so it is not reported although no
    // list window opens for it.
    application->OpenDesktopDocuments({home() + "/missing", good, rack, cut, home()});
    startWithoutRacks();
    EXPECT_EQ(opened, QStringList({"playlist good"}));
    // The filter counts only messages about opening, whatever else start-up may show.
    const QStringList told = messages.shown.filter("could not be opened");
    ASSERT_EQ(told.size(), 1) << messages.shown.join('\n').toStdString();
    const QString text = told[0];
    // The quotes belong to the search: without them home() would already be found as the beginning
    // of the other two paths.
    for (const QString& name : {home() + "/missing", cut, home()})
        EXPECT_TRUE(text.contains('"' + name + '"')) << text.toStdString();
    EXPECT_FALSE(text.contains("good")) << text.toStdString();
    EXPECT_FALSE(text.contains("Rack 1")) << text.toStdString();

    // Background work ends before the messages are cleared, so a late message from it cannot pass
    // for the answer to the handed-over file.
    finishBackgroundWork(*application);
    messages.shown.clear();
    ASSERT_TRUE(application->ListenForDesktopDocuments(socketPath()));
    ASSERT_TRUE(DesktopDocuments::forward(socketPath(), {home() + "/gone"}));
    EXPECT_TRUE(runEventsUntil([&] { return !messages.shown.isEmpty(); }));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].contains('"' + home() + "/gone\"")) << "a second start's too";
}

TEST_F(DesktopDocumentsTest, OnlyTheGetDataEventIsAnswered)
{
    struct Case {
        const char* eventClass;
        const char* eventID;
        QString reply;
        bool handled;
    };
    const Case cases[] = {
        {"core", "getd", "5.0.0", true},
        {"aevt", "oapp", "", false},
        {"aevt", "odoc", "", false},
        {"aevt", "quit", "", false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of what is expected, so the check also fails if the call leaves
        // the flag untouched.
        bool handled = !c.handled;
        EXPECT_EQ(application->answerSecondStart(c.eventClass, c.eventID, &handled), c.reply) << c.eventID;
        EXPECT_EQ(handled, c.handled) << c.eventID;
    }
}

TEST_F(DesktopDocumentsTest, TheLocalSocketAnswersGetDataAndTakesDocumentsFromASecondStart)
{
    startWithoutRacks();
    // The path the program chooses by itself must be the one in the test's home folder.
    ASSERT_EQ(DesktopDocuments::socketPath(), socketPath());
    ASSERT_TRUE(application->ListenForDesktopDocuments(socketPath()));
    // The mask keeps three permission bits, reading and writing by others and reading by the
    // group, and none of them may be set.
    EXPECT_EQ(QFileInfo(socketPath()).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup),
              QFile::Permissions());
    EXPECT_EQ(requestReply("event core getd\n"), "5.0.0\n");
    // An event that is not handled is still answered, with an empty line, so the client is not
    // left waiting.
    EXPECT_EQ(requestReply("event aevt quit\n"), "\n");

    const QString file = writeFile(home() + "/forwarded", QByteArray::fromHex("012d"));
    ASSERT_TRUE(DesktopDocuments::forward(socketPath(), {file, home() + "/missing"}));
    // The hand-over has returned by now, but the documents open only as events run. The missing
    // file adds nothing to `opened`.
    EXPECT_TRUE(runEventsUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList({"timed forwarded"}));
}

// A dialog's event loop sees the second start hang up and deletes its socket:
// the socket's reader must be done with it before any document opens.
TEST_F(DesktopDocumentsTest, ADialogShownWhileHandedOverDocumentsOpenOutlivesTheirSocket)
{
    startWithoutRacks();
    ASSERT_TRUE(application->ListenForDesktopDocuments(socketPath()));
    // Both files begin with the timed list value 012d, so the signal goes out, but they end after
    // four bytes, so each also brings up a message.
    const QString first = writeFile(home() + "/damaged one", QByteArray::fromHex("012d0005"));
    const QString second = writeFile(home() + "/damaged two", QByteArray::fromHex("012d0007"));
    // Imitates a modal dialog: each message runs its own event loop for 100 ms, in which the
    // client's hang-up is handled while the first document is still being opened.
    messages.whileShown = [](const QString&) {
        QEventLoop dialog;
        QTimer::singleShot(100, &dialog, &QEventLoop::quit);
        dialog.exec();
    };
    ASSERT_TRUE(DesktopDocuments::forward(socketPath(), {first, second}));
    EXPECT_TRUE(runEventsUntil([&] { return messages.shown.size() >= 2; }));
    EXPECT_EQ(opened, QStringList({"timed damaged one", "timed damaged two"}));
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_TRUE(messages.shown[0].contains("damaged one")) << messages.shown[0].toStdString();
    EXPECT_EQ(requestReply("event core getd\n"), "5.0.0\n") << "the socket still answers";
}

// Names are the system's bytes: one that is not UTF-8, or that holds a
// newline or a backslash, comes through the command line and the hand-over
// whole and opens.
TEST_F(DesktopDocumentsTest, NamesThatAreNotUtf8OrHoldANewlineAreHandedOverWhole)
{
    startWithoutRacks();
    ASSERT_TRUE(application->ListenForDesktopDocuments(socketPath()));
    // A timed list of 29 bytes (4, 4, 16, 1, 2 and 2) that opens without a message, which the last
    // check of this test relies on.
    const QByteArray emptyTimedList = QByteArray::fromHex("012d0000"
                                                          "000001c4")
                                      + QByteArray(16, '\0')
                                      + QByteArray::fromHex("00"
                                                            "0000"
                                                            "0000");
    const QByteArray folder = QFile::encodeName(home());
    // One name is not valid UTF-8, one holds a real newline, one holds a backslash followed by the
    // letter n, which an escaped newline could be confused with, and one is ordinary UTF-8.
    const QList<QByteArray> names = {"list-\xff\xfe", "two\nlines", "back\\slash\\n", "caf\xc3\xa9"};
    const QString working = QDir::currentPath();
    QDir::setCurrent(home());
    // The first argument is the program's own name and is not a document: five arguments give four
    // documents.
    std::vector<const char*> argv = {"velmora"};
    for (const QByteArray& name : names) {
        // The POSIX call takes the name as bytes, so the file on disk is called exactly that, with
        // no QString conversion in between.
        const int fd = ::open((folder + '/' + name).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0) << name.toStdString();
        ASSERT_EQ(::write(fd, emptyTimedList.constData(), size_t(emptyTimedList.size())), emptyTimedList.size());
        ::close(fd);
        argv.push_back(name.constData());
    }
    // Called while home() is still the current folder, because the arguments are bare names and
    // come back as absolute paths.
    const QStringList documents = DesktopDocuments::documentsOf(int(argv.size()), argv.data());
    QDir::setCurrent(working);
    ASSERT_EQ(documents.size(), names.size());
    QStringList expected;
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Compared as bytes, since those are what name the file; the decoded form is what the
        // signal carries.
        EXPECT_EQ(NativeFileNames::encode(documents[i]), folder + '/' + names[i]);
        expected << "timed " + NativeFileNames::decode(names[i]);
    }

    ASSERT_TRUE(DesktopDocuments::forward(socketPath(), documents));
    EXPECT_TRUE(runEventsUntil([&] { return opened.size() >= names.size(); }));
    EXPECT_EQ(opened, expected);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join('\n').toStdString();
}

TEST_F(DesktopDocumentsTest, TheSocketRefusesWhatIsNoAbsoluteFileAndOverlongLines)
{
    ASSERT_TRUE(application->ListenForDesktopDocuments(socketPath()));
    startWithoutRacks();
    const QString working = QDir::currentPath();
    // With home() as the current folder the relative name does lead to a readable playlist, so
    // only the demand for an absolute path keeps it shut.
    QDir::setCurrent(home());
    writeFile(home() + "/relative", QByteArray::fromHex("00ca"));
    // Only the first line of the reply is read. That it is the version shows that neither refused
    // line was answered before it.
    EXPECT_EQ(requestReply("open relative\nopen file:///etc/passwd\nevent core getd\n"), "5.0.0\n");
    QDir::setCurrent(working);
    // Ten characters over the limit and no newline: no line comes back, not even an empty one.
    EXPECT_EQ(requestReply(QByteArray(DesktopDocuments::maxLineLength + 10, 'x')), "");
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(DesktopDocumentsTest, ASecondInstanceCannotListenWhereTheFirstDoes)
{
    ASSERT_TRUE(application->ListenForDesktopDocuments(socketPath()));
    DesktopDocuments second([](const QString&, const QString&, bool*) { return QString(); });
    // A path on which a live server listens is not taken over, unlike the leftover file in the
    // next test.
    EXPECT_FALSE(second.listen(socketPath()));
    EXPECT_FALSE(DesktopDocuments::forward(home() + "/runtime/nobody-listens", {}));
}

TEST_F(DesktopDocumentsTest, ALeftoverSocketFileIsReplaced)
{
    // A plain file plays the leftover: something lies at the path, but nobody listens on it.
    writeFile(socketPath(), "left by a crash");
    EXPECT_TRUE(application->ListenForDesktopDocuments(socketPath()));
    EXPECT_EQ(requestReply("event core getd\n"), "5.0.0\n");
}

TEST(FileTypes, DeclaresTheNineTypesInOrder)
{
    struct Case {
        const char* name;
        const char* macType;
        const char* macCreator;
        QStringList extensions;
    };
    // The order is part of the check, because Playlist() must be entry 5 and arcv() entry 8.
    const Case cases[] = {
        {"TEXT", "TEXT", "", {}},        {"Mp3 ", "Mp3 ", "", {}},          {"aiff", "", "", {}},
        {"rack", "rack", "Vmor", {}},    {"Myprefs", "pref", "Vmor", {}},   {"playlist", "PlLs", "Vmor", {}},
        {"oldRack", "sset", "vMOR", {}}, {"TimedList", "TIMs", "Vmor", {}}, {"archive", "arcv", "Vmor", {"arcv"}},
    };
    const QList<FileType>& all = FileTypes::pAllFileTypes();
    ASSERT_EQ(all.size(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(all[i].name, cases[i].name);
        EXPECT_EQ(all[i].macType, cases[i].macType) << cases[i].name;
        EXPECT_EQ(all[i].macCreator, cases[i].macCreator) << cases[i].name;
        EXPECT_EQ(all[i].extensions, cases[i].extensions) << cases[i].name;
        EXPECT_TRUE(all[i].mimeType.isEmpty() && all[i].imported) << cases[i].name;
        // Addresses are compared, so ByName must point into this very list and not at a copy.
        EXPECT_EQ(FileTypes::ByName(cases[i].name), &all[i]) << cases[i].name;
    }
    EXPECT_EQ(&FileTypes::Playlist(), &all[5]);
    EXPECT_EQ(&FileTypes::arcv(), &all[8]);
    // The lookup respects case: "TEXT" is in the table, "text" is not.
    EXPECT_EQ(FileTypes::ByName("text"), nullptr);
}

} // namespace
