#include "common/atomicfile.h"
#include "platform/os/nativefilenames.h"
#include "support/logcapture.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFileInfo>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A user's list may carry any name, "Drive.friday" as well as "Rack 1.fPCxCH":
// only the program's own marked temporary files go.
TEST(AtomicFile, LeftoversOfCutSavesAreRemovedAndNothingElse)
{
    QTemporaryDir folder;
    const QDir dir(folder.path());
    const QStringList names = {".velmora-save-fPCxCH", ".velmora-save-a1B2c3",  "Rack 1",
                               "Rack 1.fPCxCH",        "Drive.friday",          "Night.sunday",
                               ".velmora-save-fPCx",   ".velmora-save-a1B2c3d", "x.velmora-save-a1B2c3",
                               ".velmora-save-a1B2c!"};
    for (const QString& name : names)
        put(dir.filePath(name), "x");
    dir.mkdir(QStringLiteral(".velmora-save-abcdef"));
    QFile::link(dir.filePath("Rack 1"), dir.filePath(".velmora-save-Link12"));

    const int removed = AtomicFile::removeLeftovers(folder.path());

    EXPECT_EQ(removed, 2);
    EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{".velmora-save-Link12", ".velmora-save-a1B2c!", ".velmora-save-a1B2c3d", ".velmora-save-fPCx",
                           "Drive.friday", "Night.sunday", "Rack 1", "Rack 1.fPCxCH", "x.velmora-save-a1B2c3"}));
    EXPECT_TRUE(dir.exists(QStringLiteral(".velmora-save-abcdef"))) << "a folder is never removed";
}

// While a save writes, the one file it adds to the folder carries the mark a
// start looks for, so a cut save leaves nothing a start would keep.
TEST(AtomicFile, ASaveWritesIntoAMarkedTemporaryFileBesideItsFile)
{
    QTemporaryDir folder;
    const QDir dir(folder.path());
    put(dir.filePath("Drive"), "old");
    ASSERT_TRUE(QFile::setPermissions(dir.filePath("Drive"),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    const QFileDevice::Permissions before = QFileInfo(dir.filePath("Drive")).permissions();
    QStringList during;
    const QString failure = AtomicFile::save(dir.filePath("Drive"), [&](QIODevice& out) {
        during = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
        return out.write("new") == 3;
    });
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    ASSERT_EQ(during.size(), 2) << during.join(", ").toStdString();
    EXPECT_TRUE(QRegularExpression("^\\.velmora-save-[A-Za-z0-9]{6}$").match(during[0]).hasMatch())
        << during[0].toStdString();
    EXPECT_EQ(during[1], "Drive");
    EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden), QStringList{"Drive"});
    EXPECT_EQ(contentOf(dir.filePath("Drive")), "new");
    EXPECT_EQ(QFileInfo(dir.filePath("Drive")).permissions(), before) << "the new file keeps the old one's permissions";

    // A save refused by its writer leaves neither a new file nor a temporary one.
    EXPECT_FALSE(AtomicFile::save(dir.filePath("Drive"), [](QIODevice&) { return false; }).isEmpty());
    EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden), QStringList{"Drive"});
    EXPECT_EQ(contentOf(dir.filePath("Drive")), "new");
}

// A new file gets the permissions any new file gets, and a name that is not
// UTF-8 is saved under its own bytes, not under a mangled one.
TEST(AtomicFile, ANewFileHasTheUsualPermissionsAndKeepsANameThatIsNotUtf8)
{
    QTemporaryDir folder;
    const QDir dir(folder.path());
    put(dir.filePath("made by hand"), "x");
    const QByteArray native = QFile::encodeName(folder.path()) + "/list-\xff\xfe";
    const QString name = NativeFileNames::decode(native);
    const QString failure = AtomicFile::save(name, [](QIODevice& out) { return out.write("new") == 3; });
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    struct stat saved {
    }, byHand{};
    ASSERT_EQ(::stat(native.constData(), &saved), 0) << "saved under its own bytes";
    ASSERT_EQ(::stat(QFile::encodeName(dir.filePath("made by hand")).constData(), &byHand), 0);
    EXPECT_EQ(saved.st_mode, byHand.st_mode);
    EXPECT_EQ(saved.st_size, 3);
    int entries = 0;
    NativeFileNames::forEachEntry(folder.path(), [&entries](const QString&) { return ++entries > 0; });
    EXPECT_EQ(entries, 2) << "no temporary file is left";
    ::unlink(native.constData());
}

QString saveText(const QString& path, const QByteArray& bytes)
{
    return AtomicFile::save(path, [&bytes](QIODevice& out) { return out.write(bytes) == bytes.size(); });
}

// A link to a plain file is written through and stays a link; a link to
// anything else, or links in a loop, are refused and change nothing.
TEST(AtomicFile, OnlyPlainFilesAreReplacedAndLinksToThemWrittenThrough)
{
    QTemporaryDir folder;
    const QDir dir(folder.path());
    put(dir.filePath("plain"), "old");
    ASSERT_TRUE(dir.mkdir("folder"));
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600), 0);
    struct Case {
        const char* name;
        const char* linksTo; // empty: not a link
        bool written;
    };
    const Case cases[] = {
        {"link to plain", "plain", true},
        {"link to link to plain", "link to plain", true},
        {"link to folder", "folder", false},
        {"link to fifo", "fifo", false},
        {"link to nothing", "missing", false},
        {"Rack 43", "Rack 44", false},
        {"Rack 44", "Rack 43", false},
        {"fifo", "", false},
        {"folder", "", false},
    };
    for (const Case& c : cases) {
        if (*c.linksTo) {
            ASSERT_TRUE(QFile::link(c.linksTo, dir.filePath(c.name))) << c.name;
        }
    }
    for (const Case& c : cases) {
        put(dir.filePath("plain"), "old");
        const QString path = dir.filePath(c.name);
        const QString failure = saveText(path, "new");
        EXPECT_EQ(failure.isEmpty(), c.written) << c.name << ": " << failure.toStdString();
        EXPECT_EQ(contentOf(dir.filePath("plain")), c.written ? "new" : "old") << c.name;
        EXPECT_EQ(QFileInfo(path).isSymLink(), *c.linksTo != 0) << c.name << " keeps its kind";
        if (*c.linksTo) {
            EXPECT_EQ(QFile::symLinkTarget(path), dir.filePath(c.linksTo)) << c.name;
        }
    }
    EXPECT_TRUE(QFileInfo(dir.filePath("folder")).isDir());
    EXPECT_EQ(dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"Rack 43", "Rack 44", "fifo", "folder", "link to fifo", "link to folder",
                           "link to link to plain", "link to nothing", "link to plain", "plain"}))
        << "no temporary file stays behind";
}

// A write cut short by the system gives the system's reason.
TEST(AtomicFile, AFailedWriteSaysWhy)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("Rack 1");
    put(path, "old");
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 40000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString failure = saveText(path, QByteArray(78639, 'r'));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(failure, qt_error_string(EFBIG));
    EXPECT_EQ(contentOf(path), "old");
}

// Every failed save leaves its file and its reason in the log, once, also
// when what it could not write was kept aside.
TEST(AtomicFile, AFailedSaveLeavesOneLineWithItsReason)
{
    LogCapture log("velmora.files");
    QTemporaryDir folder;
    const QDir dir(folder.path());
    EXPECT_TRUE(saveText(dir.filePath("Rack 1"), "rack").isEmpty());
    const QString lost = dir.filePath("no folder/Rack 2");
    const QString failure = saveText(lost, "rack");
    AtomicFile::keepFailedSavesAside({folder.path()}, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    const QString keptFailure = saveText(lost, "rack");
    AtomicFile::stopKeepingFailedSavesAside();

    ASSERT_FALSE(failure.isEmpty());
    ASSERT_TRUE(keptFailure.contains("kept as")) << keptFailure.toStdString();
    EXPECT_EQ(log.lines(), (QStringList{"Could not save \"" + lost + "\": " + failure,
                                        "Could not save \"" + lost + "\": " + keptFailure}));
    EXPECT_EQ(log.types(), (QList<QtMsgType>{QtWarningMsg, QtWarningMsg}));
}

// With no one to ask, what could not be saved is kept beside its file, else
// in the first folder given that takes it.
TEST(AtomicFile, FailedSavesCanBeKeptAside)
{
    QTemporaryDir folder;
    const QDir dir(folder.path());
    ASSERT_TRUE(dir.mkpath("VelmoraPrefs"));
    ASSERT_TRUE(dir.mkpath("documents"));
    put(dir.filePath("lists"), "a file where the folder of lists must be");
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
    AtomicFile::keepFailedSavesAside({dir.filePath("documents")}, when);
    const QString besideIt = saveText(dir.filePath("VelmoraPrefs"), "prefs");
    const QString elsewhere = saveText(dir.filePath("lists/Morning"), "list");
    const QString again = saveText(dir.filePath("lists/Morning"), "list again");
    const QStringList keptAside = AtomicFile::stopKeepingFailedSavesAside();
    const QString notKept = saveText(dir.filePath("lists/Evening"), "list");

    const QString beside = dir.filePath("VelmoraPrefs-unsaved-20260304050607");
    EXPECT_EQ(contentOf(beside), "prefs");
    EXPECT_TRUE(besideIt.endsWith("kept as \"" + beside + "\"")) << besideIt.toStdString();
    const QString kept = dir.filePath("documents/Morning-unsaved-20260304050607");
    EXPECT_EQ(contentOf(kept), "list");
    EXPECT_TRUE(elsewhere.endsWith("kept as \"" + kept + "\"")) << elsewhere.toStdString();
    EXPECT_EQ(contentOf(kept + "-2"), "list again") << "an earlier kept copy stays";
    EXPECT_FALSE(notKept.isEmpty());
    EXPECT_FALSE(notKept.contains("kept")) << notKept.toStdString();
    EXPECT_EQ(QDir(dir.filePath("documents")).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(keptAside, (QStringList{beside, kept, kept + "-2"}));
}

// The sizes of the three kinds of files the program saves: a rack, the
// preferences and an archive with its sound files.
struct KillCase {
    const char* name;
    int bytes;
};

// A writer process is killed at a random moment of its saves, again and
// again: the file must always be one whole version, never a cut one.
TEST(AtomicFile, AKillAtAnyMomentOfASaveNeverLeavesACutFile)
{
    const KillCase cases[] = {{"rack", 78639}, {"preferences", 4693}, {"archive", 3 * 1024 * 1024}};
    QRandomGenerator random(9);
    for (const KillCase& c : cases) {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Rack 1"));
        const QByteArray first(c.bytes, 'a');
        const QByteArray second(c.bytes + 1, 'b');
        ASSERT_TRUE(AtomicFile::save(path, [&](QIODevice& out) { return out.write(first) == first.size(); }).isEmpty());
        QSet<int> seen; // the sizes found after the kills: the writer must have got on

        for (int run = 0; run < 60; ++run) {
            const pid_t writer = fork();
            ASSERT_GE(writer, 0);
            if (writer == 0) {
                for (int save = 0;; ++save) {
                    const QByteArray& next = save % 2 ? first : second;
                    AtomicFile::save(path, [&](QIODevice& out) { return out.write(next) == next.size(); });
                }
            }
            usleep(useconds_t(random.bounded(200, 20000 + c.bytes / 30)));
            kill(writer, SIGKILL);
            int status = 0;
            waitpid(writer, &status, 0);
            const QByteArray now = contentOf(path);
            ASSERT_TRUE(now == first || now == second) << c.name << " run " << run << ": " << now.size() << " bytes";
            seen << int(now.size());
            AtomicFile::removeLeftovers(folder.path());
        }
        EXPECT_EQ(seen.size(), 2) << c.name << ": both versions were written in turn";
    }
}

} // namespace
