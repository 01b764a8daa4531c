/*
 * Checks what a cart does with a file it is given: which title it ends up with, whether it becomes
 * a playlist cart, and when its sound is played from a temporary copy. The tests put real files
 * into the fixture's home directory and pass them through SetFile, SetFileNoTitleChange,
 * CheckIfPlayListFile or ReloadSoundFileIfNecessary. The copies are followed through the
 * application's list of temporary files and on disk, and the preference for reloading must be set
 * before the call it is meant to affect.
 */
#include "cart/carttestsupport.h"
#include "platform/os/nativefilenames.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <sys/stat.h>

namespace {

class CartFileTest : public CartTest {
protected:
    // Writes the bytes as given, so the same helper also makes files that fall just short of being
    // a playlist.
    QString playlist(const QString& name, const QByteArray& bytes)
    {
        return writeFile(home() + QLatin1Char('/') + name, bytes);
    }
};

// Holding Shift keeps the old title for a sound. A playlist loaded with Shift held takes its file
// name instead, so the old title is lost there too.
TEST_F(CartFileTest, TheTitleIsTakenUnlessShiftIsHeld)
{
    const QString wav = sound(QStringLiteral("bed.wav"), 2.0);
    // The first two bytes are 0x00CA, 202 with the high byte first, which is what marks a
    // playlist.
    const QString list = playlist(QStringLiteral("Morning.list"), QByteArray::fromHex("00CA0000"));
    const struct {
        const char* name;
        QString file;
        bool shift;
        QString expectedTitle;
        bool expectedPlayList;
    } cases[] = {
        {"sound, Shift up", wav, false, QStringLiteral("New"), false},
        {"sound, Shift held", wav, true, QStringLiteral("Old"), false},
        {"playlist, Shift up", list, false, QStringLiteral("New"), true},
        {"playlist, Shift held", list, true, QStringLiteral("Morning.list"), true},
    };
    // The sound rows come before the playlist rows, so none of them relies on a playlist mark
    // being taken back.
    for (const auto& c : cases) {
        cart->title = QStringLiteral("Old");
        keyboard.shift = c.shift;
        cart->SetFile(c.file, QStringLiteral("New"));
        EXPECT_EQ(cart->file, c.file) << c.name;
        EXPECT_EQ(cart->title, c.expectedTitle) << c.name;
        EXPECT_EQ(cart->drawingTitle, c.expectedTitle) << c.name;
        EXPECT_EQ(cart->isPlayList, c.expectedPlayList) << c.name;
        ASSERT_TRUE(cart->m) << c.name;
    }
}

TEST_F(CartFileTest, ASoundFileWhoseNameIsNotUtf8IsFoundAndPlays)
{
    const QString made = sound(QStringLiteral("plain.wav"), 1.0);
    // The byte E9 followed by a full stop is not valid UTF-8. The name is put together as raw
    // bytes because an ordinary QString conversion could not be relied on to keep it.
    const QByteArray raw = QFile::encodeName(home()) + "/caf\xE9.wav";
    ASSERT_EQ(std::rename(QFile::encodeName(made).constData(), raw.constData()), 0);
    cart->SetFile(NativeFileNames::decode(raw), QStringLiteral("Caf"));
    EXPECT_FALSE(cart->fileMissing) << "no FILE NOT FOUND";
    ASSERT_TRUE(cart->m);
    EXPECT_GT(cart->m->Duration(), 0.5);
    // Decoding and encoding must give back the same bytes, or the stored path would no longer name
    // the file.
    EXPECT_EQ(NativeFileNames::encode(cart->file), raw);
}

TEST_F(CartFileTest, NoFileLeavesThePlayerTitleAndFlags)
{
    load();
    // Kept for comparison only: the same address afterwards shows that the player was not
    // replaced.
    SoundPlayer* player = cart->m.get();
    cart->SetFile(QString(), QStringLiteral("New"));
    EXPECT_TRUE(cart->file.isEmpty());
    EXPECT_EQ(cart->m.get(), player);
    EXPECT_EQ(cart->title, QStringLiteral("Take"));
}

// The version is a 16-bit number with the high byte first: 00 CA is 202, while CA 00 would be
// 51712. Files shorter than two bytes are no playlists, and bytes after the version play no part.
TEST_F(CartFileTest, APlaylistFileStartsWithTheVersion202)
{
    const struct {
        const char* name;
        QByteArray bytes;
        bool playlist;
    } cases[] = {
        {"version 202", QByteArray::fromHex("00CA"), true},
        {"version 202 and more", QByteArray::fromHex("00CA0100FF"), true},
        {"another version", QByteArray::fromHex("00C9"), false},
        {"little-endian 202", QByteArray::fromHex("CA00"), false},
        {"one byte", QByteArray::fromHex("00"), false},
        {"empty", QByteArray(), false},
    };
    for (const auto& c : cases) {
        // The check sets this mark but never clears it, so without the reset the first row would
        // make all later ones look like playlists.
        cart->isPlayList = false;
        cart->title = QStringLiteral("Kept");
        const QString file = playlist(QStringLiteral("candidate"), c.bytes);
        cart->CheckIfPlayListFile(file);
        EXPECT_EQ(cart->isPlayList, c.playlist) << c.name;
        EXPECT_EQ(cart->title, c.playlist ? QStringLiteral("candidate") : QStringLiteral("Kept")) << c.name;
    }
}

TEST_F(CartFileTest, ThePlaylistTestNeverClearsTheMarkNorOpensWhatIsNotAFile)
{
    // Opening a pipe for reading waits until somebody writes to it, so a check that opened this
    // one would hang the test.
    const QString fifo = home() + QStringLiteral("/pipe");
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    cart->isPlayList = true;
    for (const QString& candidate : {fifo, home(), home() + QStringLiteral("/missing")}) {
        cart->CheckIfPlayListFile(candidate);
        EXPECT_TRUE(cart->isPlayList) << candidate.toStdString();
    }
}

TEST_F(CartFileTest, ASoundFileIsNotAPlaylistEvenWhenItStartsLikeOne)
{
    // A sound file the player reads is never sniffed; a WAV starts with "RI".
    load();
    EXPECT_FALSE(cart->isPlayList);
    // These bytes would pass the playlist check, so the mark staying false shows that this way of
    // loading does not run it.
    cart->SetFileNoTitleChange(playlist(QStringLiteral("Archived.list"), QByteArray::fromHex("00CA")));
    EXPECT_FALSE(cart->isPlayList) << "the archive restore makes no playlist test";
    EXPECT_EQ(cart->title, QStringLiteral("Take"));
}

TEST_F(CartFileTest, WithoutReloadingAReloadChangesNothing)
{
    load();
    SoundPlayer* player = cart->m.get();
    cart->ReloadSoundFileIfNecessary();
    EXPECT_EQ(cart->m.get(), player);
    EXPECT_TRUE(application->temporaryFiles().isEmpty());
}

TEST_F(CartFileTest, EachPlayReloadsAFreshCopyAndDeletesThePreviousOne)
{
    // Set before SetFile, so the first load already makes a copy and the list holds one entry
    // before any play.
    application->setPreference(&Preferences::prefsReloadSoundFilesOnPlay, true);
    const QString original = sound(QStringLiteral("news.wav"), 2.0);
    cart->SetFile(original, QStringLiteral("News"));
    ASSERT_EQ(application->temporaryFiles().size(), 1);
    QStringList copies = application->temporaryFiles();
    for (int play = 1; play <= 3; ++play) {
        clock.micros += 1000;
        cart->Play();
        ASSERT_TRUE(cart->playing) << play;
        EXPECT_NE(cart->m->file, original) << play << ": the player plays a copy";
        EXPECT_EQ(cart->m->file, cart->tempReloadFile) << play;
        EXPECT_TRUE(QFile::exists(cart->m->file)) << play;
        // copies gets the new path at the end of the loop, so last() is still the copy from the
        // round before.
        EXPECT_FALSE(QFile::exists(copies.last())) << play << ": the previous copy is gone";
        EXPECT_EQ(application->temporaryFiles(), QStringList{cart->m->file}) << play;
        copies << cart->m->file;
    }
    EXPECT_TRUE(QFile::exists(original));
    // Clearing the cart has to remove the final copy as well, both from disk and from the list,
    // while the original stays.
    cart->ClearCart();
    EXPECT_FALSE(QFile::exists(copies.last()));
    EXPECT_TRUE(application->temporaryFiles().isEmpty());
}

TEST_F(CartFileTest, ACartWithAFileButNoPlayerGetsOneOnlyByReloading)
{
    const QString original = sound(QStringLiteral("late.wav"), 2.0);
    // The field is written directly, which leaves the cart with a path but no player. Reloading
    // creates the player just when the preference is on.
    cart->file = original;
    cart->ReloadSoundFileIfNecessary();
    EXPECT_FALSE(cart->m);
    application->setPreference(&Preferences::prefsReloadSoundFilesOnPlay, true);
    cart->ReloadSoundFileIfNecessary();
    ASSERT_TRUE(cart->m);
    EXPECT_TRUE(cart->hasPlayer());
}

} // namespace
