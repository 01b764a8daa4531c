#include "common/rowpasses.h"
#include "player/playertestsupport.h"
#include "player/soundplayer.h"
#include "playlist/playlistentrylist.h"
#include "playlist/playlistfile.h"
#include "playlist/playlistsequencer.h"
#include "playlist/playlistwindow.h"
#include "playlist/playlistwindows.h"
#include "support/backgroundwork.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <algorithm>

namespace {

// Playlists on the application's own players and the offline engine.
class PlaylistLoadingTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        application->setOurSandboxFilesFolder(documents() + QStringLiteral("/VelmoraFiles"));
        application->setOurPlayListsFolder(documents() + QStringLiteral("/VelmoraPlayLists"));
        QDir().mkpath(application->ourPlayListsFolder());
    }

    void TearDown() override
    {
        delete window.data();
        PlayerTest::TearDown();
    }

    // A stored list of files of 2, 3 and 1 seconds in turn, `count` entries, a pause third.
    PlayListWindow* openStoredList(int count)
    {
        window = new PlayListWindow;
        window->init(storedList(count));
        return window;
    }

    QString storedList(int count)
    {
        const QString lengths[] = {sound(QStringLiteral("two.wav"), 2.0), sound(QStringLiteral("three.wav"), 3.0),
                                   sound(QStringLiteral("one.wav"), 1.0)};
        PlaylistFileData data;
        for (int k = 0; k < count; ++k) {
            if (k == 2)
                data.entries.append({PlaylistEntry::pauseTitle, QString(), 0.0, 0.0});
            else
                data.entries.append({QByteArray("Take ") + QByteArray::number(k), lengths[k % 3], 0.0, 0.0});
        }
        return writeFile(application->ourPlayListsFolder() + QStringLiteral("/Long"), PlaylistFile::write(data));
    }

    // The list as the desktop hands it over, once its reading is done.
    PlayListWindow* openDocument(int count)
    {
        application->Event_OpenDocument(storedList(count));
        EXPECT_TRUE(PlayListWindows::all().isEmpty()) << "no window before the list is read";
        finishBackgroundWork(*application);
        window = PlayListWindows::all().value(0);
        return window;
    }

    // Every row, as the list shows it once all its rows are in.
    QStringList shownTitles() const
    {
        window->rowPasses->finish();
        QStringList shown;
        for (int row = 0; row < window->EntryList->rowCount(); ++row) {
            const QTableWidgetItem* cell = window->EntryList->item(row, 1);
            shown << (cell ? cell->text() : QString());
        }
        return shown;
    }

    static QStringList storedTitles(int count)
    {
        QStringList titles;
        for (int k = 0; k < count; ++k)
            titles << (k == 2 ? QStringLiteral("PAUSE PLAYBACK") : QStringLiteral("Take %1").arg(k));
        return titles;
    }

    static qsizetype openedPlayers()
    {
        const QList<SoundPlayer*>& movies = SoundPlayer::existing();
        return std::count_if(movies.begin(), movies.end(), [](const SoundPlayer* m) { return m->hasAudio(); });
    }

    QPointer<PlayListWindow> window;
};

// Every entry's file opened on the event loop while the list was read held
// it for about a minute on the longest list.
TEST_F(PlaylistLoadingTest, OpeningAListOpensNoPlayerOnTheEventLoop)
{
    openStoredList(12);
    ASSERT_EQ(window->numFiles(), 12);
    EXPECT_EQ(openedPlayers(), 0);
    EXPECT_EQ(window->EntryList->rowCount(), 12);
    EXPECT_EQ(window->EntryList->item(11, 1)->text(), QStringLiteral("Take 11"));
}

TEST_F(PlaylistLoadingTest, DurationsAndStartTimesFillInAsThePlayersOpen)
{
    openStoredList(12);
    EXPECT_EQ(window->EntryList->item(4, 2)->text(), QStringLiteral("00:00:00"));
    finishOpeningPlayers(*window->playerLoader);
    EXPECT_EQ(openedPlayers(), 2) << "the first entry and the one after it";
    EXPECT_EQ(window->entries[1].duration, 3);
    EXPECT_EQ(window->EntryList->item(1, 3)->text(), QStringLiteral("00:00:03"));
    EXPECT_EQ(window->EntryList->item(4, 2)->text(), QStringLiteral("00:00:07")) << "2 + 3, a pause, then 2";

    window->AddFile(home() + QStringLiteral("/three.wav"), QStringLiteral("Added"), 0, 0);
    EXPECT_EQ(window->entries.back().duration, 0) << "an entry added waits for the loader too";
    finishOpeningPlayers(*window->playerLoader);
    EXPECT_EQ(window->entries.back().duration, 3);
}

TEST_F(PlaylistLoadingTest, AnEntryPlayedBeforeTheLoaderReachesItOpensAtOnce)
{
    openStoredList(12);
    window->EntryList_CellClick(7, 1);
    window->PlayButton_Action();
    ASSERT_NE(window->movieAt(7), nullptr);
    EXPECT_TRUE(window->movieAt(7)->IsPlaying());
    window->StatusTimer_Action();
    EXPECT_EQ(window->EntryList->item(7, 3)->text(), QStringLiteral("00:00:03"));
    finishOpeningPlayers(*window->playerLoader);
    EXPECT_EQ(openedPlayers(), 2) << "the entry that plays and the one after it";
    EXPECT_TRUE(window->movieAt(7)->IsPlaying());
}

// Every entry kept a player and half a second of sound: a list of tens of
// thousands of entries took gigabytes.
TEST_F(PlaylistLoadingTest, OnlyTheEntryThatPlaysAndTheNextHoldTheirSoundTheOthersKeepTheirLengths)
{
    openStoredList(12);
    finishOpeningPlayers(*window->playerLoader);
    window->StatusTimer_Action();
    EXPECT_EQ(openedPlayers(), 2);
    EXPECT_EQ(window->movieAt(0)->opening(), nullptr);
    EXPECT_EQ(window->movieAt(1)->opening(), nullptr);
    const qint64 lengths[] = {2, 3, 0, 2, 3, 1, 2, 3, 1, 2, 3, 1};
    for (qint64 k = 0; k < 12; ++k)
        EXPECT_EQ(window->entries[k].duration, lengths[k]) << "entry " << k;
    EXPECT_EQ(window->movieAt(11)->Duration(), 1.0) << "a length read once is kept";
    EXPECT_EQ(window->EntryList->item(11, 2)->text(), QStringLiteral("00:00:22"));
}

// The sequencer's ticks move the sound on with the list: once the second
// entry plays, the first lets go and the one after the pause is prepared on
// a worker, so that no start waits for its file on the event loop.
TEST_F(PlaylistLoadingTest, TheEntryThatPlaysNextIsPreparedAheadWhileTheCurrentOnePlays)
{
    openStoredList(5);
    finishOpeningPlayers(*window->playerLoader);
    window->EditCrossFade->setText(QStringLiteral("1"));
    const quint64 unprepared = AudioEngine::instance().unpreparedOpens();
    window->PlayButton_Action();
    for (int tick = 0; tick < 16 && window->currentTrack == 0; ++tick) {
        render(0.25);
        window->sequencer->Action();
    }
    ASSERT_EQ(window->currentTrack, 1) << "the cross-fade handed over";
    EXPECT_TRUE(window->movieAt(1)->IsPlaying());
    EXPECT_NE(window->movieAt(3)->opening(), nullptr) << "the entry after the pause waits for the loader";
    finishOpeningPlayers(*window->playerLoader);
    EXPECT_EQ(window->movieAt(3)->opening(), nullptr);
    EXPECT_EQ(openedPlayers(), 2) << "the second entry and the one after the pause";
    EXPECT_EQ(AudioEngine::instance().unpreparedOpens(), unprepared);
    EXPECT_TRUE(window->movieAt(1)->IsPlaying());
}

// Read and shown at once, the longest list held the event loop for almost
// half a second.
TEST_F(PlaylistLoadingTest, ALongListFromTheDesktopIsReadInTheBackgroundAndShowsEveryEntryOnce)
{
    constexpr int count = 3 * RowPasses::rowsPerPass + 7;
    ASSERT_NE(openDocument(count), nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->numFiles(), count);
    EXPECT_EQ(window->EntryList->rowCount(), count);
    EXPECT_EQ(window->EntryList->item(count - 1, 1), nullptr) << "the last rows come in later passes";
    EXPECT_EQ(shownTitles(), storedTitles(count));
}

TEST_F(PlaylistLoadingTest, ASaveOrAnEditWhileTheRowsComeInLosesNoEntry)
{
    constexpr int count = 2 * RowPasses::rowsPerPass + 1;
    ASSERT_NE(openDocument(count), nullptr);
    window->AddPause();
    ASSERT_TRUE(window->SavePlayList());
    QFile stored(window->myFile);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const PlaylistFileData saved = PlaylistFile::read(stored, application->ourSandboxFilesFolder());
    ASSERT_EQ(saved.entries.size(), count + 1);
    EXPECT_EQ(saved.entries[count - 1].title, QByteArray("Take ") + QByteArray::number(count - 1));
    EXPECT_EQ(shownTitles(), storedTitles(count) << QStringLiteral("PAUSE PLAYBACK"));
}

} // namespace
