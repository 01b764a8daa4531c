/*
 * Checks the life of managed copies: how a dropped or duplicated sound file gets its own copy in
 * the managed files folder, and when that copy may be deleted again. A drop is queued with a
 * receiver and a callback, and the callback gets the path once finish() has run; a duplicate is
 * returned at once. Deletion also has two steps, a request and FinishSandboxDeletions(), and it
 * depends on the registered holders and on saved documents that name the copy. Sources that cannot
 * be copied are handed on under their original path, with a message.
 */
#include "app/droppedfilecopies.h"
#include "app/soundfileholders.h"
#include "support/apptest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A holder that refers to the files it was given, each once.
class FakeHolder : public SoundFileHolders {
public:
    int referencesTo(const QString& canonicalPath) const override
    {
        return static_cast<int>(std::count(files.begin(), files.end(), canonicalPath));
    }
    QStringList files;
};

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList entriesOf(const QString& folder)
{
    // Hidden and system entries are listed too, so a partial copy under a dot name or a broken
    // link is not overlooked. A folder that does not exist also gives an empty list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// Bytes that fill several copy blocks and end in a partial one.
QByteArray soundBytes()
{
    QByteArray bytes;
    // The values repeat every 251 bytes, which fits no block size that is a power of two, so a
    // lost, doubled or swapped block changes the result. The odd length leaves a partial block at
    // the end.
    for (int i = 0; i < 200001; ++i)
        bytes.append(static_cast<char>(i * 7 % 251));
    return bytes;
}

} // namespace

class SandboxTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Sets the folder paths without creating the managed files folder. Tests rely on that: one
        // expects it to be absent, another puts a plain file in its place.
        application->SetWorkingFolders();
        application->setPreference(&Preferences::prefsCopyFilesToOurSpecialFolder, true);
    }
    QString managed() const { return application->ourSandboxFilesFolder(); }
    // The file a drop of `source` takes, once every copy is made.
    QString copyOf(const QString& source)
    {
        // The callback writes to a local, so finish() must hand the file over before this method
        // returns. "<nothing>" remains if the callback is never called; its return value true
        // takes the copy.
        QObject receiver;
        QString taken = QStringLiteral("<nothing>");
        application->PossiblyCopyFileToSandBox(source, &receiver, [&taken](const QString& file) {
            taken = file;
            return true;
        });
        application->droppedFileCopies().finish();
        return taken;
    }
    QString dropped(const QString& name, const QByteArray& bytes = "sound")
    {
        return writeFile(home() + QStringLiteral("/Music/") + name, bytes);
    }

public:
    // Sources a copy must refuse.
    QString aFolder()
    {
        QDir().mkpath(home() + QStringLiteral("/Music/folder.mp3"));
        return home() + QStringLiteral("/Music/folder.mp3");
    }
    QString aMissingFile() { return home() + QStringLiteral("/Music/missing.mp3"); }
    QString aPipe()
    {
        const QString pipe = home() + QStringLiteral("/Music/pipe.mp3");
        // Opening a pipe to read waits for a writer, and none comes, so a copy that simply opened
        // its source would hang. mkfifo makes no parent folders: Music must exist already, and in
        // the table of refused copies the folder case, which runs earlier, sees to that.
        mkfifo(QFile::encodeName(pipe).constData(), 0600);
        return pipe;
    }
    // Reading it fails at the first byte, even for root.
    QString anUnreadableFile() { return QStringLiteral("/proc/self/mem"); }
};

TEST_F(SandboxTest, WithThePreferenceOffFilesAreUsedWhereTheyLieAndNeverDeleted)
{
    application->setPreference(&Preferences::prefsCopyFilesToOurSpecialFolder, false);
    const QString song = dropped(QStringLiteral("song.mp3"));
    EXPECT_EQ(copyOf(song), song);
    EXPECT_EQ(application->PossiblyDuplicateSandboxFile(song), song);
    EXPECT_FALSE(QFileInfo::exists(managed()));

    // With the preference off, even a file in the managed folder named like a managed copy, with
    // 32 hex digits, is left alone.
    const QString earlierCopy = writeFile(managed() + QStringLiteral("/0123456789abcdef0123456789abcdef.mp3"), "x");
    application->PossiblyDeleteSandboxFile(earlierCopy);
    application->FinishSandboxDeletions();
    EXPECT_TRUE(QFileInfo::exists(earlierCopy));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(SandboxTest, ADroppedFileIsCopiedUnderANewUuidNameKeepingAThreeLetterExtension)
{
    struct Case {
        const char* name;
        const char* pattern;
    };
    // Thirty-two hex digits are a UUID without braces and dashes. The extension of "song.mp3" has
    // three letters and is kept; that of "take.aiff" has four and is dropped.
    const Case cases[] = {
        {"song.mp3", "^[0-9a-f]{32}\\.mp3$"},
        {"take.aiff", "^[0-9a-f]{32}$"},
        {"intro", "^[0-9a-f]{32}$"},
    };
    const QByteArray bytes = soundBytes();
    for (const Case& c : cases) {
        const QString source = dropped(QString::fromLatin1(c.name), bytes);
        const QString copy = copyOf(source);
        EXPECT_EQ(QFileInfo(copy).path(), managed()) << c.name;
        EXPECT_TRUE(QRegularExpression(QString::fromLatin1(c.pattern)).match(QFileInfo(copy).fileName()).hasMatch())
            << c.name << " gave " << copy.toStdString();
        EXPECT_EQ(readAll(copy), bytes) << c.name;
        EXPECT_EQ(readAll(source), bytes) << c.name;
    }
    EXPECT_EQ(entriesOf(managed()).size(), 3);
    EXPECT_TRUE(messages.shown.isEmpty());
}

// Copied on the GUI thread, a long file would hold every click and hot key.
TEST_F(SandboxTest, DropsAreHandedTheirFilesAfterTheCopiesAndInTheirOrder)
{
    const QByteArray bytes = soundBytes();
    // Entries 1 and 3 cannot be copied. They still take their turn between the others and are
    // handed over as their original paths, so five sources give five calls in the same order.
    const QStringList sources{dropped(QStringLiteral("1.wav"), bytes), aFolder(), dropped(QStringLiteral("2.wav"), bytes),
                              aMissingFile(), dropped(QStringLiteral("3.wav"), bytes)};
    QObject receiver;
    QStringList taken;
    for (const QString& source : sources)
        application->PossiblyCopyFileToSandBox(source, &receiver, [&taken](const QString& file) {
            taken << file;
            return true;
        });
    EXPECT_TRUE(taken.isEmpty()) << "a drop waited for a copy";
    EXPECT_TRUE(application->droppedFileCopies().busy());
    application->droppedFileCopies().finish();
    ASSERT_EQ(taken.size(), 5);
    for (int k : {0, 2, 4}) {
        EXPECT_EQ(QFileInfo(taken[k]).path(), managed()) << k;
        EXPECT_EQ(readAll(taken[k]), bytes) << k;
    }
    EXPECT_EQ(taken[1], sources[1]);
    EXPECT_EQ(taken[3], sources[3]);
    EXPECT_EQ(messages.shown, QStringList({"Cannot copy a directory", "Cannot copy sound file"}));
    EXPECT_FALSE(application->droppedFileCopies().busy());
}

TEST_F(SandboxTest, ACopyNobodyTakesIsRemoved)
{
    // A copy can go untaken in two ways: the callback returns false, or the receiver is destroyed
    // before the hand-over, in which case the callback is not called at all.
    QObject refusing;
    application->PossiblyCopyFileToSandBox(dropped(QStringLiteral("1.wav")), &refusing,
                                           [](const QString&) { return false; });
    auto gone = std::make_unique<QObject>();
    bool handed = false;
    application->PossiblyCopyFileToSandBox(dropped(QStringLiteral("2.wav")), gone.get(), [&handed](const QString&) {
        handed = true;
        return true;
    });
    gone.reset();
    application->droppedFileCopies().finish();
    EXPECT_FALSE(handed);
    EXPECT_TRUE(entriesOf(managed()).isEmpty());
}

TEST_F(SandboxTest, AQuitWhileCopiesAreUnderWayLeavesNoCopyBehind)
{
    QObject receiver;
    bool handed = false;
    for (const char* name : {"1.wav", "2.wav", "3.wav"})
        application->PossiblyCopyFileToSandBox(dropped(QString::fromLatin1(name), soundBytes()), &receiver,
                                               [&handed](const QString&) { return handed = true; });
    // Read beforehand, as managed() asks the application, which is destroyed next. Destroying it
    // with copies pending must remove them without calling a callback.
    const QString folder = managed();
    application.reset();
    EXPECT_FALSE(handed);
    EXPECT_TRUE(entriesOf(folder).isEmpty());
}

TEST_F(SandboxTest, ACopyThatRunsLongShowsItsProgressUntilItIsHandedOn)
{
    DroppedFileCopies& copies = application->droppedFileCopies();
    QObject receiver;
    application->PossiblyCopyFileToSandBox(dropped(QStringLiteral("1.wav"), soundBytes()), &receiver,
                                           [](const QString&) { return true; });
    EXPECT_EQ(copies.progressTimer().interval(), DroppedFileCopies::slowCopyMs);
    EXPECT_TRUE(copies.progressTimer().isActive());
    EXPECT_EQ(copies.progressWindow(), nullptr) << "a short copy shows nothing";
    // Called by hand, so the test neither waits for the timer nor depends on how fast the copy
    // runs.
    copies.ProgressTimer_Action();
    ASSERT_NE(copies.progressWindow(), nullptr);
    EXPECT_EQ(copies.progressWindow()->windowTitle(), QStringLiteral("Copying"));
    QPointer<const ProgressWindow> window = copies.progressWindow();
    copies.finish();
    // Objects given to deleteLater() are destroyed when this event is delivered, and no event loop
    // runs here to deliver it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "the window closes once the copy is handed on";
    EXPECT_FALSE(copies.progressTimer().isActive());
}

TEST_F(SandboxTest, ADuplicateIsAnotherCopyOfItsOwnAlsoOfAManagedCopy)
{
    const QString copy = copyOf(dropped(QStringLiteral("song.mp3"), "abc"));
    // Unlike a drop, a duplicate is complete on return, with no finish() needed. It must be a file
    // of its own, so that deleting one of the two leaves the other intact.
    const QString duplicate = application->PossiblyDuplicateSandboxFile(copy);
    EXPECT_NE(duplicate, copy);
    EXPECT_EQ(QFileInfo(duplicate).path(), managed());
    EXPECT_EQ(readAll(duplicate), QByteArray("abc"));
    EXPECT_EQ(readAll(copy), QByteArray("abc"));
}

TEST_F(SandboxTest, RefusedCopiesNameTheReasonAndHandTheOriginalOn)
{
    struct Case {
        const char* name;
        // A pointer to a fixture method, called on the running test. The methods it can point to
        // are public because each test is a class derived from the fixture, and C++ does not let
        // it form &SandboxTest::aFolder from a protected member.
        QString (SandboxTest::*source)();
        const char* copyText;
        const char* duplicateText;
    };
    const Case cases[] = {
        {"a folder", &SandboxTest::aFolder, "Cannot copy a directory", "Cannot duplicate a directory"},
        {"a missing file", &SandboxTest::aMissingFile, "Cannot copy sound file", "Cannot duplicate sound file"},
        {"a pipe", &SandboxTest::aPipe, "Cannot copy sound file", "Cannot duplicate sound file"},
        {"an unreadable file", &SandboxTest::anUnreadableFile, "Cannot copy sound file", "Cannot duplicate sound file"},
    };
    for (const Case& c : cases) {
        const QString source = (this->*c.source)();
        messages.shown.clear();
        EXPECT_EQ(copyOf(source), source) << c.name;
        EXPECT_EQ(application->PossiblyDuplicateSandboxFile(source), source) << c.name;
        EXPECT_EQ(messages.shown, QStringList({c.copyText, c.duplicateText})) << c.name;
        // Checked separately, because entriesOf() is also empty for a folder that does not exist.
        EXPECT_TRUE(QFileInfo(managed()).isDir()) << c.name;
        EXPECT_TRUE(entriesOf(managed()).isEmpty()) << c.name << ": a partial copy was left behind";
    }
}

TEST_F(SandboxTest, WithoutAManagedFilesFolderNothingIsCopied)
{
    const QString song = dropped(QStringLiteral("song.mp3"));
    // No folder can be made below a plain file, whatever the permissions, so all three calls have
    // to give up, with one message each. The first two hand back the original path, while
    // GetSandboxFilename() gives an empty one.
    writeFile(home() + QStringLiteral("/blocked"), "a file where a folder would be needed");
    application->setOurSandboxFilesFolder(home() + QStringLiteral("/blocked/VelmoraFiles"));
    EXPECT_EQ(copyOf(song), song);
    EXPECT_EQ(application->PossiblyDuplicateSandboxFile(song), song);
    EXPECT_TRUE(application->GetSandboxFilename(QStringLiteral("song.mp3")).isEmpty());
    EXPECT_EQ(messages.shown,
              QStringList({"Cannot copy sound file", "Cannot duplicate sound file", "Cannot copy sound file"}));
}

TEST_F(SandboxTest, APlainFileWhereTheManagedFilesFolderMustBeIsKeptAside)
{
    writeFile(managed(), "user data");
    application->CreateSandboxFilesFolderIfNeeded();
    EXPECT_TRUE(QFileInfo(managed()).isDir());
    EXPECT_EQ(readAll(managed() + QStringLiteral(".old")), QByteArray("user data"));
}

TEST_F(SandboxTest, AnArchiveNameGivesANewItemDirectlyInTheManagedFilesFolder)
{
    // Folder parts and ".." in the archive's name must not lead out of the managed folder, while
    // an extension such as ".wav" carries over. The result is a free path; no file is made at it
    // yet.
    for (const char* name : {"jingle.wav", "../../escape.wav", "x./..", "dir/a.b/c"}) {
        const QString item = application->GetSandboxFilename(QString::fromLatin1(name));
        EXPECT_EQ(QFileInfo(item).path(), managed()) << name;
        EXPECT_FALSE(QFileInfo::exists(item)) << name;
    }
    EXPECT_TRUE(application->GetSandboxFilename(QStringLiteral("../../escape.wav")).endsWith(".wav"));
    EXPECT_TRUE(entriesOf(managed()).isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(SandboxTest, CopyFileNeverReplacesAFileAndLeavesNoPartialCopy)
{
    const QString source = dropped(QStringLiteral("song.mp3"), "new");
    const QString existing = writeFile(home() + QStringLiteral("/existing"), "old");
    EXPECT_FALSE(application->CopyFile(source, existing));
    EXPECT_EQ(readAll(existing), QByteArray("old"));

    // The source fails only when it is read, when the target may already have been created, so the
    // copy has to remove it again.
    const QString failing = home() + QStringLiteral("/copy-of-unreadable");
    EXPECT_FALSE(application->CopyFile(anUnreadableFile(), failing));
    EXPECT_FALSE(QFileInfo::exists(failing));

    EXPECT_TRUE(application->CopyFile(source, home() + QStringLiteral("/fresh")));
    EXPECT_EQ(readAll(home() + QStringLiteral("/fresh")), QByteArray("new"));
}

TEST_F(SandboxTest, OnlyAManagedCopyNoOneElseHoldsIsDeleted)
{
    struct Case {
        const char* name;
        const char* relative; // below the managed files folder, or "~" for the home folder
        bool folder;
        int otherHolders;
        bool deleted;
    };
    // A refused copy hands the original path on, so the path of a folder can come back for
    // deletion; the folder and its contents must then stay.
    const Case cases[] = {
        {"a managed copy", "aaaa.mp3", false, 0, true},
        {"a managed copy another cart still plays", "bbbb.mp3", false, 1, false},
        {"a file in a sub-folder", "sub/cccc.mp3", false, 0, false},
        {"a folder handed on by a refused copy", "dddd", true, 0, false},
        {"a file elsewhere", "~/eeee.mp3", false, 0, false},
    };
    FakeHolder callersOwn, other;
    for (SoundFileHolders* holder : std::initializer_list<SoundFileHolders*>{&callersOwn, &other, nullptr})
        application->addSoundFileHolder(holder);
    for (const Case& c : cases) {
        const QString relative = QString::fromLatin1(c.relative);
        const QString path = relative.startsWith('~') ? home() + relative.mid(1) : managed() + '/' + relative;
        const QString kept = c.folder ? writeFile(path + QStringLiteral("/inside"), "x") : writeFile(path, "x");
        // The file has to be written before this, as canonicalFilePath() is empty for a missing
        // one. The caller's own reference, dropped after the request, must not keep the file,
        // while one in `other` must: otherHolders 1 gives a list of one path, 0 an empty list.
        callersOwn.files = {QFileInfo(path).canonicalFilePath()};
        other.files = QStringList(c.otherHolders, QFileInfo(path).canonicalFilePath());

        application->PossiblyDeleteSandboxFile(path);
        callersOwn.files.clear(); // the caller lets go of it, as every caller does
        application->FinishSandboxDeletions();

        EXPECT_EQ(!QFileInfo::exists(path), c.deleted) << c.name;
        if (c.folder) {
            EXPECT_TRUE(QFileInfo::exists(kept)) << c.name;
        }
    }
}

// Lists in folders of the user's own below the lists folder and rack backups
// keep their copies; a copy that only a list elsewhere names goes to the
// trash, from where it can be brought back.
TEST_F(SandboxTest, CopiesNamedBelowTheDocumentFoldersStayAndOthersGoToTheTrash)
{
    struct Case {
        const char* name;
        QString document; // names the copy; empty: nothing does
        bool kept;
    };
    const QString lists = application->ourPlayListsFolder();
    const Case cases[] = {
        {"a playlist in a sub-folder of the lists folder", lists + QStringLiteral("/Shows/Drive"), true},
        {"a timed list two folders down", lists + QStringLiteral("/Week/Sunday/Night"), true},
        {"a rack backup", application->ourBackupRacksFolder() + QStringLiteral("/Rack 3-backup-20260101010101"), true},
        {"a playlist in the music folder", home() + QStringLiteral("/Music/Drive"), false},
        {"nothing", QString(), false},
    };
    FakeHolder callersOwn;
    application->addSoundFileHolder(&callersOwn);
    const QString trash = home() + QStringLiteral("/.local/share/Trash/files/");
    int index = 0;
    for (const Case& c : cases) {
        // The index is padded with zeros to 32 digits, the length of a managed copy's name. A new
        // name for each case also keeps the lookup in the trash from finding an earlier copy.
        const QString copy = writeFile(managed() + QStringLiteral("/%1.wav").arg(++index, 32, 10, QLatin1Char('0')),
                                       "sound");
        // The document is no valid list: the encoded path between other bytes is enough, as the
        // search looks for the name and does not parse the file.
        if (!c.document.isEmpty())
            writeFile(c.document, QByteArray("list bytes ") + QFile::encodeName(copy) + QByteArray(" more"));
        callersOwn.files = {QFileInfo(copy).canonicalFilePath()};
        application->PossiblyDeleteSandboxFile(copy);
        callersOwn.files.clear();
        application->FinishSandboxDeletions();
        EXPECT_EQ(QFileInfo::exists(copy), c.kept) << c.name;
        EXPECT_EQ(readAll(trash + QFileInfo(copy).fileName()), c.kept ? QByteArray("<missing>") : QByteArray("sound"))
            << c.name;
        if (!c.document.isEmpty())
            QFile::remove(c.document);
    }
}

TEST_F(SandboxTest, ALinkInTheManagedFilesFolderIsNeverFollowedToDelete)
{
    const QString outside = writeFile(home() + QStringLiteral("/precious.mp3"), "keep");
    QDir().mkpath(managed());
    const QString link = managed() + QStringLiteral("/ffff.mp3");
    // The link lies in the managed folder and points out of it. Both have to survive the request:
    // the file it leads to and the link itself.
    QFile::link(outside, link);
    application->PossiblyDeleteSandboxFile(link);
    application->FinishSandboxDeletions();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(outside), QByteArray("keep"));
}

TEST_F(SandboxTest, AtQuitEveryListedTemporaryFileIsDeletedAndTheListKept)
{
    const QString first = writeFile(home() + QStringLiteral("/tmp/1.wav"), "1");
    const QString second = writeFile(home() + QStringLiteral("/tmp/2.wav"), "2");
    const QString help = writeFile(home() + QStringLiteral("/tmp/docsVL.pdf"), "pdf");
    const QString folder = home() + QStringLiteral("/tmp/folder");
    writeFile(folder + QStringLiteral("/inside"), "x");
    // The list includes an empty entry, a file that does not exist, a file listed twice and a
    // folder. None of them may stop the run: `help` comes after the first three and must still be
    // deleted. The folder stays with its contents.
    const QStringList listed = {first, QString(), second, home() + QStringLiteral("/tmp/gone.wav"),
                                first, help,      folder};
    for (const QString& file : listed)
        application->addTemporaryFile(file);

    application->DeleteAllTemporaryFiles();

    for (const QString& file : {first, second, help})
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/inside")));
    EXPECT_EQ(application->temporaryFiles(), listed);
}
