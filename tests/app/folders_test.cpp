/*
 * Checks how the working folders are made, what happens to anything already in their place, and
 * how an old folder's entries are copied. WorkingFolderTest calls the WorkingFolder functions
 * directly inside a temporary directory. WorkingFoldersTest goes through the App, where
 * SetWorkingFolders has to come first, because the three CheckFor calls do nothing until it has
 * named the folders.
 */
#include "app/workingfolder.h"
#include "support/apptest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The marker in place of an empty result keeps a file that cannot be opened apart from an empty
// one.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Makes the parent folders too, so a test can write "Racks/sub/inner" at once. A failed ASSERT
// leaves only this function; the calling test goes on.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QStringList entriesOf(const QString& folder)
{
    // Hidden and system entries are listed as well, so a folder counts as empty only if nothing at
    // all is in it. Sorting by name lets two folders be compared as lists.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

class WorkingFolderTest : public ::testing::Test {
protected:
    QString at(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    QTemporaryDir dir;
};

TEST_F(WorkingFolderTest, WhateverStandsWhereTheFolderMustBeIsKeptAside)
{
    struct Case {
        const char* name;
        void (*prepare)(const QString& path);
        bool created;
        const char* asideAt; // where the earlier item must be found afterwards, or null
    };
    // The result is true only where a folder had to be made. An item in the way moves to ".old",
    // or to ".old 2" if ".old" is taken: there "user data" goes to ".old 2" and "older" stays
    // where it was.
    const Case cases[] = {
        {"nothing there", [](const QString&) {}, true, nullptr},
        {"a folder already there", [](const QString& p) { write(p + "/keep", "k"); }, false, nullptr},
        {"a plain file", [](const QString& p) { write(p, "user data"); }, true, ".old"},
        {"a plain file with an earlier .old",
         [](const QString& p) {
             write(p, "user data");
             write(p + ".old", "older");
         },
         true, ".old 2"},
        {"a dangling link", [](const QString& p) { QFile::link(p + "-nowhere", p); }, true, ".old"},
    };
    for (const Case& c : cases) {
        const QString path = at(QString::fromLatin1(c.name));
        c.prepare(path);
        EXPECT_EQ(WorkingFolder::ensureExists(path), c.created) << c.name;
        EXPECT_TRUE(QFileInfo(path).isDir()) << c.name;
        if (c.asideAt) {
            // A dangling link still leads nowhere after the move, and QFileInfo::exists would deny
            // it, so isPresent has to see the link itself.
            EXPECT_TRUE(WorkingFolder::isPresent(path + QString::fromLatin1(c.asideAt))) << c.name;
        }
    }
    EXPECT_EQ(readAll(at("a plain file.old")), QByteArray("user data"));
    // This case's own name ends in ".old", hence the doubled ending: the first file is the earlier
    // one, the second the one moved aside.
    EXPECT_EQ(readAll(at("a plain file with an earlier .old.old")), QByteArray("older"));
    EXPECT_EQ(readAll(at("a plain file with an earlier .old.old 2")), QByteArray("user data"));
    EXPECT_EQ(readAll(at("a folder already there/keep")), QByteArray("k"));
}

TEST_F(WorkingFolderTest, ALinkToAFolderCountsAsTheFolder)
{
    QDir().mkdir(at("elsewhere"));
    QFile::link(at("elsewhere"), at("linked"));
    // False means that nothing was created; the link stays and is not moved aside.
    EXPECT_FALSE(WorkingFolder::ensureExists(at("linked")));
    EXPECT_TRUE(QFileInfo(at("linked")).isSymLink());
}

TEST_F(WorkingFolderTest, AFolderThatCannotBeMadeIsReportedAsNotCreated)
{
    write(at("file"), "x");
    // The parent is a plain file, so no folder can be made inside it. The result is false, as it
    // is for a folder that already exists.
    EXPECT_FALSE(WorkingFolder::ensureExists(at("file/inner")));
    EXPECT_FALSE(WorkingFolder::ensureExists(QString()));
}

TEST_F(WorkingFolderTest, EveryEntryOfTheOldFolderIsCopiedAndNoneMoved)
{
    write(at("Racks/Rack 1"), "one");
    write(at("Racks/Rack 7"), "seven");
    write(at("Racks/.hidden"), "h");
    write(at("Racks/sub/inner"), "deep");
    // A link back to its own parent: a copy that followed it would descend without end, so it must
    // arrive as a link.
    QFile::link(at("Racks"), at("Racks/loop"));
    QDir().mkdir(at("new"));

    WorkingFolder::copyEntries(at("Racks"), at("new"));

    EXPECT_EQ(entriesOf(at("new")), entriesOf(at("Racks")));
    EXPECT_EQ(readAll(at("new/Rack 1")), QByteArray("one"));
    EXPECT_EQ(readAll(at("new/Rack 7")), QByteArray("seven"));
    EXPECT_EQ(readAll(at("new/.hidden")), QByteArray("h"));
    EXPECT_EQ(readAll(at("new/sub/inner")), QByteArray("deep"));
    EXPECT_TRUE(QFileInfo(at("new/loop")).isSymLink());
    // The originals are read again to show that the entries were copied and not moved.
    EXPECT_EQ(readAll(at("Racks/Rack 1")), QByteArray("one"));
    EXPECT_EQ(readAll(at("Racks/sub/inner")), QByteArray("deep"));
}

TEST_F(WorkingFolderTest, AMissingOldFolderCopiesNothing)
{
    QDir().mkdir(at("new"));
    WorkingFolder::copyEntries(at("Playlists"), at("new"));
    EXPECT_TRUE(entriesOf(at("new")).isEmpty());
}

class WorkingFoldersTest : public AppTest {
protected:
    // Backups lies inside the racks folder, so the racks folder is checked before it.
    void startUp()
    {
        application->SetWorkingFolders();
        application->CheckForPlaylistsFolder();
        application->CheckForRacksFolder();
        application->CheckForBackupRacksFolder();
    }
    QString doc(const char* name) const { return documents() + QLatin1Char('/') + QString::fromLatin1(name); }
};

TEST_F(WorkingFoldersTest, FoldersAreNamedInDocumentsAndSettingThemCreatesNothingElse)
{
    // With the documents folder gone, setting the names must bring back that folder alone, with
    // nothing inside.
    QDir(documents()).removeRecursively();
    application->SetWorkingFolders();
    EXPECT_EQ(application->ourRacksFolder(), doc("VelmoraRacks"));
    EXPECT_EQ(application->ourBackupRacksFolder(), doc("VelmoraRacks/Backups"));
    EXPECT_EQ(application->ourPlayListsFolder(), doc("VelmoraPlayLists"));
    EXPECT_EQ(application->ourSandboxFilesFolder(), doc("VelmoraFiles"));
    EXPECT_TRUE(QFileInfo(documents()).isDir());
    EXPECT_TRUE(entriesOf(documents()).isEmpty());
}

TEST_F(WorkingFoldersTest, FirstStartCreatesTheThreeFoldersEmptyButNotTheManagedFilesFolder)
{
    // With such folders beside the program the new ones might not start empty, and the checks
    // below would not hold.
    if (QFileInfo::exists(App::ApplicationFolder() + "/Racks") || QFileInfo::exists(App::ApplicationFolder() + "/Playlists"))
        GTEST_SKIP() << "old folders lie beside the test program";
    startUp();
    // VelmoraFiles has a name by now but is not in the list: start-up does not create it.
    EXPECT_EQ(entriesOf(documents()), QStringList({"VelmoraPlayLists", "VelmoraRacks"}));
    EXPECT_EQ(entriesOf(doc("VelmoraRacks")), QStringList({"Backups"}));
    EXPECT_TRUE(entriesOf(doc("VelmoraRacks/Backups")).isEmpty());
    EXPECT_TRUE(entriesOf(doc("VelmoraPlayLists")).isEmpty());
}

TEST_F(WorkingFoldersTest, ExistingFoldersAreLeftAndPlainFilesInTheirPlaceAreKeptAside)
{
    write(doc("VelmoraRacks/Rack 3"), "rack");
    // The racks folder is real here and only Backups is a file, so just that one is moved aside.
    write(doc("VelmoraRacks/Backups"), "not a folder");
    write(doc("VelmoraPlayLists"), "not a folder either");
    startUp();
    EXPECT_EQ(readAll(doc("VelmoraRacks/Rack 3")), QByteArray("rack"));
    EXPECT_TRUE(QFileInfo(doc("VelmoraRacks/Backups")).isDir());
    EXPECT_EQ(readAll(doc("VelmoraRacks/Backups.old")), QByteArray("not a folder"));
    EXPECT_TRUE(QFileInfo(doc("VelmoraPlayLists")).isDir());
    EXPECT_EQ(readAll(doc("VelmoraPlayLists.old")), QByteArray("not a folder either"));
}

TEST_F(WorkingFoldersTest, ChecksBeforeTheFoldersAreSetDoNothing)
{
    // The documents folder is removed so that anything the checks created would show.
    QDir(documents()).removeRecursively();
    application->CheckForPlaylistsFolder();
    application->CheckForRacksFolder();
    application->CheckForBackupRacksFolder();
    EXPECT_FALSE(QFileInfo::exists(documents()));
}
