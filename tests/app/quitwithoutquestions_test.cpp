#include "app/quitnotes.h"
#include "platform/ui/windowstack.h"
#include "rack/rackwindow.h"
#include "rackfile/archivewriter.h"
#include "timed/timedtestsupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>

namespace {

// No entries, then the window's bounds, device and channels.
const QByteArray emptyTimedList = QByteArray::fromHex("012d0000"
                                                      "000001c4"
                                                      "00000000"
                                                      "00000000"
                                                      "00000192"
                                                      "0000012a"
                                                      "00"
                                                      "0000"
                                                      "0000");
// A rack head with its name, cut off before the carts.
const QByteArray cutRack = QByteArray::fromHex("0065004b074d6f726e696e67");

// Whether the program's log holds `text` before `milliseconds` pass, read as
// the lines come, so that nothing waits once it is there.
bool saysWithin(QProcess& program, const QByteArray& text, int milliseconds)
{
    QByteArray said;
    for (QDeadlineTimer deadline(milliseconds); !deadline.hasExpired();) {
        said += program.readAll();
        if (said.contains(text))
            return true;
        program.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
    return (said + program.readAll()).contains(text);
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class QuitWithoutQuestionsTest : public TimedTest {
protected:
    void SetUp() override
    {
        TimedTest::SetUp();
        clock.now = QDateTime(QDate(2026, 3, 9), QTime(10, 11, 12));
    }
    // A file standing where the folder of `path` must be: nothing can be written there.
    void breakFolderOf(const QString& path)
    {
        const QString folder = QFileInfo(path).absolutePath();
        ASSERT_TRUE(QDir(folder).removeRecursively());
        writeFile(folder, "a file where a folder must be");
    }
    // A stored list opened as the File menu opens it, once it is read.
    TimedStartWindow* openFile(const QString& path)
    {
        return TimedStartWindow::OpenRead(path, TimedPlaylistFile::readFile(path, application->ourSandboxFilesFolder()));
    }
    TimedStartWindow* openList(const QString& path)
    {
        writeFile(path, emptyTimedList);
        TimedStartWindow* list = openFile(path);
        list->AddFile(sound("morning.wav", 1.0), "Morning news", 100);
        list->dirty = true;
        return list;
    }
    QString kept(const QString& name) const { return configFolder() + "/" + name + "-20260309101112"; }
};

// SIGTERM and the end of the session: a changed list whose folder takes
// nothing, a moved one likewise, a new one never saved, a rack whose damaged
// original has no Backups folder to go to, and the preferences path taken by a
// folder. Nothing is asked or shown, the quit ends, and nothing is lost.
TEST_F(QuitWithoutQuestionsTest, NothingIsAskedOrShownAndWhatCannotBeSavedIsKeptAside)
{
    writeFile(rackFile(0), cutRack);
    RackWindow* rack = openLoadedRack(0);
    ASSERT_NE(rack, nullptr);
    breakFolderOf(application->ourBackupRacksFolder() + "/x");
    openList(documents() + "/Lists/Morning");
    breakFolderOf(documents() + "/Lists/Morning");
    TimedStartWindow* moved = openFile(writeFile(documents() + "/Other/Evening", emptyTimedList));
    moved->sizeDirty = true;
    breakFolderOf(documents() + "/Other/Evening");
    TimedStartWindow* fresh = newList();
    fresh->AddFile(sound("fresh.wav", 1.0), "Fresh", 200);
    fresh->dirty = true;
    ASSERT_TRUE(QDir().mkpath(configFolder() + "/VelmoraPrefs"));
    messages.shown.clear();

    application->QuitWithoutQuestions();
    application->Event_Close();

    EXPECT_EQ(exitRequests, 1);
    EXPECT_TRUE(confirmation.questions.isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join('\n').toStdString();
    EXPECT_TRUE(messages.asked.isEmpty());
    EXPECT_EQ(application->racks()[0], nullptr) << "the rack closed";
    EXPECT_TRUE(contentOf(kept("Morning-unsaved")).startsWith(QByteArray::fromHex("012d0001")));
    EXPECT_TRUE(contentOf(kept("Evening-unsaved")).startsWith(QByteArray::fromHex("012d0000")));
    EXPECT_TRUE(contentOf(application->ourPlayListsFolder() + "/Untitled-unsaved-20260309101112")
                    .startsWith(QByteArray::fromHex("012d0001")));
    EXPECT_FALSE(contentOf(kept("VelmoraPrefs-unsaved")).isEmpty());
    EXPECT_EQ(contentOf(kept("Rack 1-unreadable")), cutRack);
    EXPECT_TRUE(contentOf(rackFile(0)).startsWith(QByteArray::fromHex("0065004b"))) << "the rack is saved whole";
    EXPECT_GT(contentOf(rackFile(0)).size(), cutRack.size());

    // The next start says what happened, once.
    ASSERT_TRUE(QDir(configFolder() + "/VelmoraPrefs").removeRecursively());
    restartApp();
    startWithoutRacks();
    const QStringList told = messages.shown.filter("ended from outside");
    ASSERT_EQ(told.size(), 1) << messages.shown.join('\n').toStdString();
    for (const QString& name : {kept("Morning-unsaved"), kept("Evening-unsaved"), kept("VelmoraPrefs-unsaved"),
                                kept("Rack 1-unreadable"), QStringLiteral("Untitled-unsaved-20260309101112")})
        EXPECT_TRUE(told[0].contains(name)) << name.toStdString() << " in " << told[0].toStdString();
    messages.shown.clear();
    restartApp();
    startWithoutRacks();
    EXPECT_TRUE(messages.shown.filter("ended from outside").isEmpty());
}

// An archive cannot be finished in the time a quit has: the next start says
// it was not made, and no half archive takes the place of an older one.
TEST_F(QuitWithoutQuestionsTest, AnArchiveCutShortByTheQuitIsNamedAtTheNextStart)
{
    RackWindow* rack = openLoadedRack(0);
    ASSERT_NE(rack, nullptr);
    const QString archive = writeFile(documents() + "/Friday.arcv", "an older archive");
    dialogs.saveAnswer = archive;
    ASSERT_TRUE(rack->ManagementArchive());
    ASSERT_NE(rack->archiveWriter, nullptr);
    rack->archiveWriter->Action();
    ASSERT_TRUE(rack->archiveWriter->running());
    messages.shown.clear();

    application->QuitWithoutQuestions();
    application->Event_Close();

    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join('\n').toStdString();
    EXPECT_EQ(contentOf(archive), QByteArray("an older archive"));
    restartApp();
    startWithoutRacks();
    const QStringList told = messages.shown.filter("ended from outside");
    ASSERT_EQ(told.size(), 1) << messages.shown.join('\n').toStdString();
    EXPECT_TRUE(told[0].contains("The archive " + archive
                                 + " could not be written: Velmora quit before every "
                                   "cart was in it"))
        << told[0].toStdString();
}

// Quit from the menu still asks, and a Cancel keeps every window, racks included.
TEST_F(QuitWithoutQuestionsTest, ACancelledQuitLeavesTheRacksOpen)
{
    writeFile(rackFile(0), QByteArray());
    RackWindow* rack = openLoadedRack(0);
    rack->show();
    TimedStartWindow* list = openList(documents() + "/Lists/Morning");
    application->windowStack().showAndRaise(rack);
    confirmation.answer = EditingConfirmation::Answer::Cancel;

    application->FileQuit();

    EXPECT_EQ(confirmation.questions.size(), 1);
    EXPECT_EQ(exitRequests, 0);
    EXPECT_EQ(application->racks()[0], rack);
    EXPECT_TRUE(rack->isVisible());
    EXPECT_TRUE(list->isVisible());
    EXPECT_FALSE(application->quitting());
}

// Only the window's place is unsaved: a quit from the menu says it could not
// be saved and goes on.
TEST_F(QuitWithoutQuestionsTest, AMovedListThatCannotBeWrittenDoesNotHoldUpAQuit)
{
    TimedStartWindow* moved = openFile(writeFile(documents() + "/Other/Evening", emptyTimedList));
    moved->sizeDirty = true;
    breakFolderOf(documents() + "/Other/Evening");

    application->FileQuit();

    EXPECT_EQ(exitRequests, 1);
    ASSERT_EQ(messages.shown.size(), 1) << messages.shown.join('\n').toStdString();
    EXPECT_TRUE(messages.shown[0].contains("could not be saved")) << messages.shown[0].toStdString();
}

// The program itself, told to stop while a message box waits for a click and
// its preferences cannot be written: it ends at once and keeps them aside.
TEST(QuitSignalTest, SigtermEndsTheProgramWithoutAClickAndKeepsWhatItCouldNotSave)
{
    const QString program = QCoreApplication::applicationDirPath() + "/velmora";
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "the program is not built beside the tests";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QDir dir(home.path());
    ASSERT_TRUE(dir.mkpath(".config/VelmoraPrefs"));
    ASSERT_TRUE(dir.mkpath("runtime"));
    QFile::setPermissions(dir.filePath("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(dir.mkpath("Documents"));
    const QString damaged = dir.filePath("Documents/damaged");
    {
        QFile list(damaged);
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(QByteArray::fromHex("012d0005"));
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", dir.filePath(".config"));
    environment.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // What the program leaks at exit is not this test's question.
    environment.insert("ASAN_OPTIONS", "detect_leaks=0");
    // The program says when a message box waits for a click.
    environment.insert("QT_LOGGING_RULES", "velmora.dialogs.debug=true");
    QProcess velmora;
    velmora.setProcessEnvironment(environment);
    velmora.setReadChannel(QProcess::StandardError);
    velmora.start(program, {damaged});
    ASSERT_TRUE(velmora.waitForStarted(5000));

    // It runs its event loop once the documents socket answers.
    const QString socket = dir.filePath("runtime/velmora-documents");
    bool answering = false;
    for (QDeadlineTimer deadline(20000); !answering && !deadline.hasExpired() && velmora.state() == QProcess::Running;) {
        QLocalSocket client;
        client.connectToServer(socket);
        if (client.waitForConnected(200)) {
            client.write("event core getd\n");
            answering = client.waitForReadyRead(2000) && client.readLine() == "5.0.0\n";
        }
        if (!answering)
            QThread::msleep(50);
    }
    ASSERT_TRUE(answering);
    ASSERT_TRUE(saysWithin(velmora, "A message box waits for an answer", 20000))
        << "the damaged list's message box opens";

    velmora.terminate();
    const bool ended = velmora.waitForFinished(5000);
    if (!ended)
        velmora.kill();
    velmora.waitForFinished(5000);
    ASSERT_TRUE(ended) << "still running 5 s after SIGTERM";
    EXPECT_EQ(velmora.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(velmora.exitCode(), 0);
    const QStringList keptPrefs = QDir(dir.filePath(".config")).entryList({"VelmoraPrefs-unsaved-*"}, QDir::Files);
    EXPECT_EQ(keptPrefs.size(), 1);
    const QString notes = QString::fromUtf8(contentOf(dir.filePath(".config/" + QuitNotes::noteName)));
    EXPECT_TRUE(notes.contains("VelmoraPrefs-unsaved-")) << notes.toStdString();
}

} // namespace
