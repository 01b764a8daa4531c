/*
 * Checks when a sound file in the managed files folder may be deleted, as seen from the carts that
 * play it. Tests give carts a managed copy, clear them, let the pending deletions finish and look
 * whether the file is still on disk. It has to stay while another cart of an open rack uses it or
 * a saved document that is not open names it. The last test calls the search through saved
 * documents directly.
 */
#include "app/managedcopydeletions.h"
#include "app/soundfileholders.h"
#include "common/bigendianwriter.h"
#include "platform/os/filereference.h"
#include "playlist/playlistfile.h"
#include "rack/rackwindow.h"
#include "support/rackfixture.h"
#include "timed/timedplaylistfile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class RackSoundFilesTest : public RackTest {
protected:
    void SetUp() override
    {
        RackTest::SetUp();
        application->setPreference(&Preferences::prefsCopyFilesToOurSpecialFolder, true);
        QDir().mkpath(application->ourSandboxFilesFolder());
    }

    // Writes a small file into the managed files folder on each call, so a name can be used again
    // after its file was deleted.
    QString managedCopy(const QString& name) const
    {
        const QString path = application->ourSandboxFilesFolder() + QLatin1Char('/') + name;
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("RIFF");
        return path;
    }
};

TEST_F(RackSoundFilesTest, AManagedCopyStaysWhileAnyCartOfAnyOpenRackUsesIt)
{
    struct Case {
        const char* name;
        int otherRack; // the rack of the second cart on the file
        int otherCart;
    };
    const Case cases[] = {
        {"a cart of another rack", 1, 0},
        {"another cart of the same rack", 0, 9},
    };
    RackWindow* first = openLoadedRack(0);
    openLoadedRack(1);
    for (const Case& c : cases) {
        const QString shared = managedCopy(QStringLiteral("%1.wav").arg(c.otherCart));
        first->cart(0)->file = shared;
        CartClass& other = *application->racks()[c.otherRack]->cart(c.otherCart);
        // The same file by another path, out of the folder and in again, so the sharing is noticed
        // only if paths are compared in canonical form.
        other.file = QDir(application->ourSandboxFilesFolder()).filePath(QStringLiteral("../VelmoraFiles/%1.wav").arg(c.otherCart));

        other.ClearCart();
        // Clearing a cart only asks for the deletion; this call settles it, so the file is looked
        // at afterwards.
        application->FinishSandboxDeletions();
        EXPECT_TRUE(QFileInfo::exists(shared)) << c.name << ": the first cart still plays it";
        EXPECT_EQ(first->cart(0)->file, shared) << c.name;

        first->cart(0)->ClearCart();
        application->FinishSandboxDeletions();
        EXPECT_FALSE(QFileInfo::exists(shared)) << c.name << ": its last cart gave it up";
    }
}

TEST_F(RackSoundFilesTest, TheProductCountsTheRacksAsAHolder)
{
    ASSERT_FALSE(application->soundFileHolders().isEmpty());
    RackWindow* rack = openLoadedRack(3);
    const QString file = managedCopy(QStringLiteral("held.wav"));
    rack->cart(4)->file = file;
    rack->cart(70)->file = file;
    int references = 0;
    // Summed over all holders, as the test registers none itself: the two carts must count one
    // each.
    for (const SoundFileHolders* holder : application->soundFileHolders())
        references += holder->referencesTo(QFileInfo(file).canonicalFilePath());
    EXPECT_EQ(references, 2);
}

// A document naming `file`, saved by the writer of its kind.
QByteArray playlistNaming(const QString& file)
{
    PlaylistFileData data;
    data.entries.append(PlaylistFileEntry{QByteArrayLiteral("a"), file});
    return PlaylistFile::write(data);
}

QByteArray timedListNaming(const QString& file)
{
    TimedPlaylistFile::Contents contents;
    contents.entries << TimedPlaylistFile::Entry{QByteArrayLiteral("a"), 10.0, file};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    BigEndianWriter writer(&buffer);
    // The list writer leaves the form of a path to its caller, which here stores a FileReference.
    TimedPlaylistFile::write(writer, contents,
                             [](const QString& path, BigEndianWriter& out) { FileReference::write(path, out); });
    return bytes;
}

TEST_F(RackSoundFilesTest, AManagedCopyStaysWhileASavedDocumentThatIsNotOpenNamesIt)
{
    enum class Saved { ClosedRack, OpenRack, Playlist, TimedList };
    const struct {
        const char* name;
        Saved saved;
        bool kept;
    } cases[] = {
        {"a closed rack", Saved::ClosedRack, true},
        {"a playlist", Saved::Playlist, true},
        {"a timed list", Saved::TimedList, true},
        {"only the open rack's own file", Saved::OpenRack, false},
    };
    const QString playlists = documents() + QStringLiteral("/VelmoraPlayLists");
    QDir().mkpath(playlists);
    application->setOurPlayListsFolder(playlists);
    for (const auto& c : cases) {
        const QString copy = managedCopy(QStringLiteral("0123456789abcdef0123456789abcdef.wav"));
        QString document;
        switch (c.saved) {
        case Saved::ClosedRack: {
            RackWindow* first = openLoadedRack(0);
            first->cart(5)->file = copy;
            ASSERT_TRUE(first->WriteRack(false)) << c.name;
            document = first->file;
            // With the window deleted and its slot emptied, only the file on disk still names the
            // copy.
            delete first;
            application->setRack(0, nullptr);
            break;
        }
        case Saved::Playlist:
            document = writeFile(playlists + QStringLiteral("/List"), playlistNaming(copy));
            break;
        case Saved::TimedList:
            document = writeFile(playlists + QStringLiteral("/Timed"), timedListNaming(copy));
            break;
        case Saved::OpenRack:
            break;
        }
        RackWindow* fourth = application->racks()[3] ? application->racks()[3] : openLoadedRack(3);
        fourth->cart(0)->file = copy;
        // Saved while the cart has the copy, so the file goes on naming it after the cart is
        // cleared. An open rack counts by its carts and not by its file, so the copy must still
        // go.
        if (c.saved == Saved::OpenRack) {
            ASSERT_TRUE(fourth->WriteRack(false)) << c.name;
            document = fourth->file;
        }
        fourth->cart(0)->ClearCart();
        application->FinishSandboxDeletions();
        EXPECT_EQ(QFileInfo::exists(copy), c.kept) << c.name;

        // Once the document no longer names it, the copy goes with its last cart.
        QFile::remove(document);
        // Clearing a cart that has the file is what asks for the deletion, so the cart takes it
        // again. In the open rack case the copy is gone already.
        fourth->cart(0)->file = copy;
        fourth->cart(0)->ClearCart();
        application->FinishSandboxDeletions();
        EXPECT_FALSE(QFileInfo::exists(copy)) << c.name;
    }
}

TEST_F(RackSoundFilesTest, SavedDocumentsAreReadWholeButOnlyThoseOutsideTheOpenOnes)
{
    const QByteArray name = QByteArrayLiteral("/0123456789abcdef0123456789abcdef.wav");
    const QString folder = documents() + QStringLiteral("/Saved");
    QDir().mkpath(folder + QStringLiteral("/Inner"));
    // The name is 37 bytes long. In "Big" it starts at offset 65529, so 7 bytes lie before 65536
    // and 30 after it, and a search that looked at 64 KiB blocks one by one would miss it. "Other"
    // differs in the last digit and must not match. A file listed as open is passed over although
    // it holds the name.
    const struct {
        const char* name;
        QString file;
        QByteArray bytes;
        bool open;
        bool named;
    } cases[] = {
        {"across two blocks", QStringLiteral("Big"), QByteArray(65536 - 7, 'x') + name + "tail", false, true},
        {"at the very end", QStringLiteral("End"), QByteArray(200000, 'x') + name, false, true},
        {"an open document", QStringLiteral("Open"), name, true, false},
        {"in a subfolder", QStringLiteral("Inner/Deep"), name, false, true},
        {"another name", QStringLiteral("Other"), QByteArrayLiteral("/0123456789abcdef0123456789abcdee.wav"), false, false},
    };
    for (const auto& c : cases) {
        // Emptied before each case, or a file of an earlier one could supply the name.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder + QStringLiteral("/Inner"));
        const QString path = writeFile(folder + QLatin1Char('/') + c.file, c.bytes);
        const QStringList open = c.open ? QStringList{path} : QStringList{};
        EXPECT_EQ(ManagedCopyDeletions::savedDocumentsName({folder}, open, name), c.named) << c.name;
    }
}

} // namespace
