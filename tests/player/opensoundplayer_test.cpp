/*
 * Checks how a sound file becomes a player: opened in place, or copied to the private temporary
 * folder first when the preference or the cart's own option asks for reloading. The copy's name
 * comes from the fake clock's date and its counter, so the tests can foretell it. A copy that is
 * made is listed with the application for deletion, and a cart that reloads notes it in
 * tempReloadFile. If no copy can be made, the player works on the original file.
 */
#include "cart/cartclass.h"
#include "platform/os/privatetempfolder.h"
#include "player/playertestsupport.h"
#include "player/reloadcopy.h"
#include "player/soundplayer.h"

#include <QDir>
#include <sys/stat.h>

namespace {

class MyOpenFileAsMovieTest : public PlayerTest {
protected:
    std::unique_ptr<SoundPlayer> openAsCart(const QString& file)
    {
        // Without a cart the preference alone decides whether a copy is made. The caller owns the
        // player.
        return std::unique_ptr<SoundPlayer>(application->OpenSoundPlayer(file, nullptr));
    }
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST(ReloadCopyName, IsTheMomentTheCounterAndTheExtension)
{
    // Only the counter is padded: 14:05:07 becomes 14-5-7, while 1234567 becomes 0000000001234567.
    // A dot in a folder's name does not count, so /x.y/take has no extension.
    const QDateTime moment(QDate(2026, 3, 9), QTime(14, 5, 7));
    const struct {
        const char* name;
        qint64 counter;
        QString file;
        QString expected;
    } cases[] = {
        {"no leading zeros, 16 counter digits", 1234567, QStringLiteral("/x/jingle.wav"),
         QStringLiteral("2026-3-9-14-5-7-0000000001234567.wav")},
        {"the text after the last dot", 0, QStringLiteral("/x.y/take.1.aiff"),
         QStringLiteral("2026-3-9-14-5-7-0000000000000000.aiff")},
        {"no extension ends with a dot", 42, QStringLiteral("/x.y/take"), QStringLiteral("2026-3-9-14-5-7-0000000000000042.")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReloadCopy::Name(moment, c.counter, c.file), c.expected) << c.name;
}

TEST_F(MyOpenFileAsMovieTest, WithoutReloadingTheFileItselfIsOpened)
{
    const QString file = sound(QStringLiteral("jingle.wav"), 1.0);
    auto movie = openAsCart(file);
    ASSERT_TRUE(movie);
    EXPECT_TRUE(movie->hasAudio());
    EXPECT_EQ(movie->file, file);
    EXPECT_TRUE(application->temporaryFiles().isEmpty());
}

TEST_F(MyOpenFileAsMovieTest, ReloadingOpensAFreshCopyInThePrivateFolderListedForDeletion)
{
    application->setPreference(&Preferences::prefsReloadSoundFilesOnPlay, true);
    const QString file = sound(QStringLiteral("jingle.wav"), 1.0);
    auto first = openAsCart(file);
    // The date stands still, so only the counter tells the two copies apart. With the same value
    // the second name would be taken and no second copy made.
    clock.micros += 1;
    auto second = openAsCart(file);

    const QString folder = PrivateTempFolder::path();
    const QString expected = folder + QStringLiteral("/2026-3-9-14-5-7-0000000001234567.wav");
    EXPECT_EQ(first->file, expected);
    EXPECT_EQ(second->file, folder + QStringLiteral("/2026-3-9-14-5-7-0000000001234568.wav"));
    EXPECT_EQ(application->temporaryFiles(), QStringList({first->file, second->file}));
    EXPECT_EQ(contents(first->file), contents(file));
    EXPECT_TRUE(first->hasAudio());

    logEverything();
    first->Play(QStringLiteral("Jingle"), true, false);
    first->Stop();
    EXPECT_TRUE(logLines().value(0).endsWith(QStringLiteral(",Jingle,jingle.wav"))) << "the log names the cart's file";
}

TEST_F(MyOpenFileAsMovieTest, TheCartsOwnOptionMakesCopiesForThatCartAlone)
{
    const QString file = sound(QStringLiteral("jingle.wav"), 1.0);
    CartClass reloading, plain;
    reloading.reloadSoundFileOnPlay = true;
    // A marker: a cart that does not reload must keep whatever this field held.
    plain.tempReloadFile = QStringLiteral("kept");
    std::unique_ptr<SoundPlayer> latest;
    // Each round moves the counter on and so gets a copy of its own. Replacing the player does not
    // take its copy off the list, so three plays leave three entries.
    for (int play = 0; play < 3; ++play, ++clock.micros)
        latest.reset(application->OpenSoundPlayer(file, &reloading));
    std::unique_ptr<SoundPlayer> own(application->OpenSoundPlayer(file, &plain));

    EXPECT_EQ(application->temporaryFiles().size(), 3);
    EXPECT_EQ(reloading.tempReloadFile, application->temporaryFiles().last());
    EXPECT_EQ(latest->file, reloading.tempReloadFile);
    EXPECT_EQ(own->file, file);
    EXPECT_EQ(plain.tempReloadFile, QStringLiteral("kept"));
}

TEST_F(MyOpenFileAsMovieTest, ACopyThatCannotBeMadeLeavesTheCartOnItsOwnFile)
{
    application->setPreference(&Preferences::prefsReloadSoundFilesOnPlay, true);
    const QString file = sound(QStringLiteral("jingle.wav"), 1.0);
    // Something planted under the copy's name is never opened.
    const QString planted = PrivateTempFolder::path() + QStringLiteral("/2026-3-9-14-5-7-0000000001234567.wav");
    // The counter still stands at 1234567 here, so this is the very name the next copy would get.
    writeFile(planted, QByteArray("planted"));
    auto movie = openAsCart(file);
    EXPECT_EQ(movie->file, file);
    EXPECT_TRUE(movie->hasAudio());
    EXPECT_EQ(contents(planted), QByteArray("planted"));
    EXPECT_TRUE(application->temporaryFiles().isEmpty());
}

TEST_F(MyOpenFileAsMovieTest, AnUnreadableFileStillGivesAPlayerWithoutAudio)
{
    const QString fifo = home() + QStringLiteral("/fifo.wav");
    // Opening a FIFO for reading normally waits for a writer, so a plain open of it would hang the
    // test.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (bool reloading : {false, true}) {
        application->setPreference(&Preferences::prefsReloadSoundFilesOnPlay, reloading);
        for (const QString& file : {home() + QStringLiteral("/missing.wav"), fifo}) {
            auto movie = openAsCart(file);
            // An unusable file shows in hasAudio and in a duration of 0, not in a null player.
            ASSERT_TRUE(movie) << file.toStdString();
            EXPECT_FALSE(movie->hasAudio()) << file.toStdString();
            EXPECT_EQ(movie->Duration(), 0.0) << file.toStdString();
        }
    }
    EXPECT_TRUE(application->temporaryFiles().isEmpty());
}

} // namespace
