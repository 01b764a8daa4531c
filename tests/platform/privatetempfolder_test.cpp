/*
 * Exercises the private folder for temporary files: where it is put, who may enter it, what
 * happens when something else stands in its place, how leftovers are removed and how files are
 * created in it. The fixture points the two environment variables into a folder of its own before
 * each test. Some tests change them again, so they count on path() following the variables within
 * one process.
 */
#include "platform/os/privatetempfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Mode 0700: the owner may read, write and enter, group and others get nothing.
const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

QFileDevice::Permissions permissionsOf(const QString& path)
{
    // The user bits are reported twice by Qt; only the owner, group and other bits matter here.
    return QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

// A failed ASSERT returns from this helper only; the failure is recorded and the calling test goes
// on.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A file that cannot be opened gives the text <missing>, so a failed comparison tells it apart
// from an empty file.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// Points $XDG_RUNTIME_DIR and $TMPDIR into a folder of the test's own.
class PrivateTempFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        savedTmp = qgetenv("TMPDIR");
        // Both folders lie inside root, which is deleted with the fixture, after TearDown has put
        // the variables back.
        QDir().mkdir(runtime());
        QDir().mkdir(tmp());
        qputenv("XDG_RUNTIME_DIR", runtime().toUtf8());
        qputenv("TMPDIR", tmp().toUtf8());
    }
    void TearDown() override
    {
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
        qputenv("TMPDIR", savedTmp);
    }
    QString runtime() const { return root.path() + QStringLiteral("/runtime"); }
    QString tmp() const { return root.path() + QStringLiteral("/tmp"); }
    // For user 1000 this is velmora-1000, the folder's name under the temp folder and the
    // beginning of a fresh folder's name.
    QString uidSuffix() const { return QStringLiteral("velmora-") + QString::number(getuid()); }

    QTemporaryDir root;
    QByteArray savedRuntime, savedTmp;
};

TEST_F(PrivateTempFolderTest, LivesInTheRuntimeFolderOpenToItsOwnerOnly)
{
    const QString folder = PrivateTempFolder::path();
    EXPECT_EQ(folder, runtime() + QStringLiteral("/velmora"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(permissionsOf(folder), ownerOnly);
    // Asking again must accept the folder just made and not take it for something in the way.
    EXPECT_EQ(PrivateTempFolder::path(), folder);
}

TEST_F(PrivateTempFolderTest, WithoutARuntimeFolderItLivesInTheTempFolderUnderTheUserId)
{
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(PrivateTempFolder::path(), tmp() + QLatin1Char('/') + uidSuffix());
    EXPECT_EQ(permissionsOf(PrivateTempFolder::path()), ownerOnly);
}

// The folder is planted with mode 0705. As it belongs to this user it must be kept and narrowed to
// 0700, not replaced.
TEST_F(PrivateTempFolderTest, AnOpenFolderOfOursIsClosedToOthers)
{
    QDir().mkdir(runtime() + QStringLiteral("/velmora"));
    QFile::setPermissions(runtime() + QStringLiteral("/velmora"), ownerOnly | QFileDevice::ReadOther | QFileDevice::ExeOther);
    EXPECT_EQ(PrivateTempFolder::path(), runtime() + QStringLiteral("/velmora"));
    EXPECT_EQ(permissionsOf(PrivateTempFolder::path()), ownerOnly);
}

TEST_F(PrivateTempFolderTest, ALinkOrAFileInItsPlaceGivesAFreshFolderInstead)
{
    struct Case {
        const char* name;
        void (*plant)(const QString& at, const QString& elsewhere);
    };
    const Case cases[] = {
        {"a link to a folder", [](const QString& at, const QString& elsewhere) { QFile::link(elsewhere, at); }},
        {"a plain file", [](const QString& at, const QString&) { write(at, "planted"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a runtime folder of its own, so the second does not meet what the first
        // planted.
        QTemporaryDir runtimeOfCase, elsewhere;
        qputenv("XDG_RUNTIME_DIR", runtimeOfCase.path().toUtf8());
        c.plant(runtimeOfCase.path() + QStringLiteral("/velmora"), elsewhere.path());

        const QString folder = PrivateTempFolder::path();
        // The fresh folder lies in the temp folder and has a further part after the user id, so
        // for user 1000 its name begins with velmora-1000-.
        EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(uidSuffix() + QLatin1Char('-')));
        EXPECT_EQ(QFileInfo(folder).path(), tmp());
        EXPECT_FALSE(QFileInfo(folder).isSymLink());
        EXPECT_EQ(permissionsOf(folder), ownerOnly);
        EXPECT_EQ(PrivateTempFolder::path(), folder) << "the fresh folder is kept for the run";
        // With this folder gone, the next case cannot pass its permission check on what this one
        // left.
        QDir(folder).removeRecursively();
    }
}

TEST_F(PrivateTempFolderTest, AFolderOwnedBySomeoneElseIsRefused)
{
    if (getuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    const QString planted = runtime() + QStringLiteral("/velmora");
    QDir().mkdir(planted);
    ASSERT_EQ(chown(QFile::encodeName(planted).constData(), 65534, 65534), 0);
    // Root could use the folder whoever owns it, so the refusal has to rest on the owner and not
    // on access rights.
    EXPECT_NE(PrivateTempFolder::path(), planted);
}

TEST_F(PrivateTempFolderTest, LeftoversAreRemovedWithoutFollowingLinks)
{
    const QString folder = PrivateTempFolder::path();
    QTemporaryDir outside;
    write(outside.path() + QStringLiteral("/precious"), "keep");
    // The leftovers differ in what removing them takes: a plain listing omits the hidden file, the
    // subfolder must be emptied first, and the links must go without touching what they point to.
    write(folder + QStringLiteral("/2024-3-9-14-5-7-0000000012345678.wav"), "copy");
    write(folder + QStringLiteral("/.hidden"), "h");
    QDir().mkdir(folder + QStringLiteral("/sub"));
    write(folder + QStringLiteral("/sub/inner"), "i");
    QFile::link(outside.path(), folder + QStringLiteral("/linked-folder"));
    QFile::link(outside.path() + QStringLiteral("/precious"), folder + QStringLiteral("/linked-file"));

    EXPECT_TRUE(PrivateTempFolder::removeLeftovers());

    EXPECT_TRUE(QFileInfo(folder).isDir());
    // Hidden and System are needed in the filter, or a dot file or a broken link could remain
    // while the list looks empty.
    EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty());
    EXPECT_EQ(readAll(outside.path() + QStringLiteral("/precious")), QByteArray("keep"));
}

TEST_F(PrivateTempFolderTest, FilesAreCreatedExclusively)
{
    QFile file;
    const QString created = PrivateTempFolder::createFile(QStringLiteral("docsVL.pdf"), file);
    EXPECT_EQ(created, PrivateTempFolder::path() + QStringLiteral("/docsVL.pdf"));
    EXPECT_TRUE(file.isOpen());
    file.write("first");
    file.close();

    // The name is now taken, so creation fails: the path is empty, the file stays closed and the
    // first contents are kept.
    EXPECT_TRUE(PrivateTempFolder::createFile(QStringLiteral("docsVL.pdf"), file).isEmpty());
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(readAll(created), QByteArray("first"));

    // The third argument lets the call take a name that already exists, so the same path comes
    // back with the file open for new contents.
    EXPECT_EQ(PrivateTempFolder::createFile(QStringLiteral("docsVL.pdf"), file, true), created);
    file.write("second");
    file.close();
    EXPECT_EQ(readAll(created), QByteArray("second"));
}

TEST_F(PrivateTempFolderTest, OnlyPlainFileNamesAreCreated)
{
    // These names are empty, stand for a folder, or hold a slash that would lead out of the
    // private folder or below it.
    for (const char* name : {"", ".", "..", "../escape", "sub/file"}) {
        QFile file;
        EXPECT_TRUE(PrivateTempFolder::createFile(QString::fromLatin1(name), file).isEmpty()) << name;
        EXPECT_FALSE(file.isOpen()) << name;
    }
    // The private folder is velmora inside the runtime folder, so ../escape would have landed in
    // the runtime folder itself.
    EXPECT_FALSE(QFileInfo::exists(runtime() + QStringLiteral("/escape")));
}
