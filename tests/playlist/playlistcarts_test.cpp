/*
 * Checks playlists played by a rack's carts, opened in their own windows or picked from the
 * browser, on the offline engine. Most tests save a playlist through a window first, then hand its
 * path to a cart, a window or the application, so that what they play has been through a real
 * file. The tests call the timer actions themselves, and they deliver deferred deletes by hand
 * where a closed window has to be gone before the next check.
 */
#include "cart/carttestsupport.h"
#include "platform/ui/windowstack.h"
#include "playlist/playlistentrypoll.h"
#include "playlist/playlistsequencer.h"
#include "playlist/playlistswindow.h"
#include "playlist/playlistwindow.h"
#include "playlist/playlistwindows.h"
#include "support/backgroundwork.h"
#include "support/logcapture.h"
#include "support/rackfixture.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>

namespace {

// Playlist windows on the application's own players (the offline engine).
class PlaylistCartTest : public RackTest {
protected:
    // The playlist windows and the browser go before the base class takes down the rest. Tests
    // that expect an exact size of PlayListWindows::all() rely on no window being left over from
    // an earlier one.
    void TearDown() override
    {
        for (PlayListWindow* w : PlayListWindows::all())
            delete w;
        delete PlaylistsWindow::existing();
        RackTest::TearDown();
    }

    // A playlist file of the given file entries, as the program saves it.
    QString playlistFile(const QString& name, const QStringList& files)
    {
        // The window exists only to write the file: it is gone on return, and the caller gets the
        // full path. Each entry has its bare file name as title and no cuts, which is why a test
        // can expect "jingle.wav" as the next title.
        PlayListWindow maker;
        for (const QString& f : files)
            maker.AddFile(f, QFileInfo(f).fileName(), 0, 0);
        maker.myFile = documents() + "/" + name;
        EXPECT_TRUE(maker.SavePlayList());
        return maker.myFile;
    }

    static QByteArray bytesOf(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

// One pixel of the drawn cart, at 166,4, tells the state: black while the playlist is stopped,
// green while it runs. The window is linked by the timer action and not by SetFile, so the face is
// checked once before the link exists.
TEST_F(PlaylistCartTest, APlaylistCartShowsTheNextTitlePlaysItAndKeepsItsFile)
{
    const QString list = playlistFile("Morning", {sound("jingle.wav", 2), sound("news.wav", 2)});
    RackWindow* rack = openLoadedRack(0);
    CartClass* cart = rack->cart(0);
    cart->SetFile(list, QStringLiteral("Morning"));
    ASSERT_TRUE(cart->isPlayList);
    EXPECT_EQ(renderFace(*cart).pixelColor(166, 4), QColor(0, 0, 0)) << "no window yet: stopped";
    rack->QueueTimer_Action();
    PlayListWindow* window = cart->thePlaylistWindow;
    ASSERT_NE(window, nullptr) << "linked by the rack's timer, outside any paint";
    EXPECT_FALSE(window->isVisible()) << "hidden unless playlists of carts are shown";
    EXPECT_EQ(window->numFiles(), 2);
    EXPECT_EQ(window->GetNextTitle(), QStringLiteral("jingle.wav"));

    cart->Play();
    EXPECT_TRUE(window->playing);
    EXPECT_EQ(cart->thePlaylistWindow, window) << "the cart's own window";
    EXPECT_EQ(renderFace(*cart).pixelColor(166, 4), QColor(0, 255, 0)) << "a running playlist";

    // This window shows the same file but was not opened for the cart, so a match by path alone
    // would wrongly return it.
    PlayListWindow other;
    other.init(list);
    EXPECT_NE(application->OpenAPlayList(list, cart), &other) << "a window opened otherwise is never taken";

    // The closed window is destroyed by a deferred delete, which has to be delivered here before
    // the link can be checked.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(cart->thePlaylistWindow, nullptr) << "closing clears the link";

    // The first rack is deleted after the save and its slot emptied, so the second one can know
    // the cart's playlist only from the saved rack.
    ASSERT_TRUE(rack->FileSaveRack());
    delete rack;
    application->setRack(0, nullptr);
    RackWindow* reopened = openLoadedRack(0);
    EXPECT_TRUE(reopened->cart(0)->isPlayList);
    EXPECT_EQ(reopened->cart(0)->file, list);
}

TEST_F(PlaylistCartTest, APlaylistCartIsTakenLoadedAndPlayedWithoutAWordOfAFailedSoundFile)
{
    const QString list = playlistFile("Quiet Show", {sound("bed.wav", 2)});
    // The capture starts before the rack is opened, so it covers the taking, loading and playing
    // of the playlist, and then the same after the rack is read back.
    const LogCapture audio("velmora.audio");
    RackWindow* rack = openLoadedRack(0);
    ASSERT_TRUE(CartClass::CanTakeFile(list));
    CartClass* cart = rack->cart(0);
    cart->SetFile(list, QStringLiteral("Quiet Show"));
    ASSERT_TRUE(cart->isPlayList);
    cart->Play();
    ASSERT_TRUE(rack->FileSaveRack());
    delete rack;
    application->setRack(0, nullptr);
    RackWindow* reopened = openLoadedRack(0);
    ASSERT_TRUE(reopened->cart(0)->isPlayList) << "read back with the rack";
    reopened->cart(0)->Play();
    EXPECT_EQ(audio.lines(), QStringList()) << "a playlist is no sound file that failed";
}

TEST_F(PlaylistCartTest, TheRackStaysInFrontOfThePlaylistsItsCartsOpen)
{
    const QString list = playlistFile("Morning", {sound("jingle.wav", 2)});
    // With this preference on, the windows of the carts' playlists are visible, and only then can
    // they come in front of the rack.
    application->setPreference(&Preferences::prefsCartShowPlaylist, true);
    RackWindow* rack = openLoadedRack(0);
    application->windowStack().showAndRaise(rack);
    CartClass* cart = rack->cart(0);
    cart->SetFile(list, QStringLiteral("Morning"));
    rack->QueueTimer_Action();
    // The first pass looks at the window opened by the timer action. The end of that pass closes
    // it and plays the cart, which opens the window for the second pass.
    for (const char* when : {"opened at start-up", "opened again by a play"}) {
        QCoreApplication::processEvents();
        PlayListWindow* window = cart->thePlaylistWindow;
        ASSERT_TRUE(window && window->isVisible()) << when;
        // The window manager gives the focus to a new window unless it is
        // told the window does not want it.
        EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating)) << when;
        // The list runs from front to back. value() yields a null pointer when the list is too
        // short, so a missing window fails the check instead of ending the program.
        const QList<QWidget*> stack = application->windowStack().windows();
        EXPECT_EQ(stack.value(0), rack) << when;
        EXPECT_EQ(stack.value(1), window) << when << ": right behind its rack";
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        cart->Play();
    }
}

TEST_F(PlaylistCartTest, ACartAndAPlaylistPlayTogetherAndAnApplicationStopEndsBoth)
{
    const QString list = playlistFile("Both", {sound("a.wav", 3), sound("b.wav", 3)});
    RackWindow* rack = openLoadedRack(0);
    CartClass* cart = rack->cart(1);
    cart->SetFile(sound("cart.wav", 5), QStringLiteral("Cart"));
    auto* window = new PlayListWindow;
    window->init(list);
    window->EditCrossFade->setText(QStringLiteral("1"));
    window->PlayButton_Action();
    cart->Play();
    // Twelve steps of 0.25 make 3, the length given to a.wav, while the cart was given 5 and must
    // still be playing. Each step renders audio first, then lets the sequencer, the player poll
    // and the rack's timer react to it.
    for (int step = 0; step < 12; ++step) {
        render(0.25);
        window->sequencer->Action();
        window->playerPoll->Action();
        rack->QueueTimer_Action();
    }
    EXPECT_TRUE(cart->playing) << "the cart plays on through the playlist";
    EXPECT_TRUE(window->playing);
    EXPECT_GE(window->currentTrack, 0);
    application->StopAllRacksPlayback();
    EXPECT_FALSE(cart->playing);
    EXPECT_FALSE(window->playing);
}

// The first two bytes of each file are its first value and the next two its count, high byte
// first: 00ca000c is 202 with 12 entries. Either side of both limits is tried: 100 and 101, 299
// and 300. The text file starts with "he", which reads as 26725 and is out of range too.
TEST_F(PlaylistCartTest, TheBrowserListsFirstValuesFrom101To299WithTheirCounts)
{
    const QString folder = documents() + "/VelmoraPlayLists";
    application->setOurPlayListsFolder(folder);
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"a list", QByteArray::fromHex("00ca000c")},
        {"b timed", QByteArray::fromHex("012d0002")},
        {"c text", "hello"},
        {"d old", QByteArray::fromHex("00c90003")},
        {"e 101", QByteArray::fromHex("00650001")},
        {"f 299", QByteArray::fromHex("012b0002")},
        {"g 100", QByteArray::fromHex("00640001")},
        {"h 300", QByteArray::fromHex("012c0001")},
    };
    for (const auto& f : files)
        writeFile(folder + "/" + f.name, f.bytes);
    QDir().mkpath(folder + "/i folder");
    PlaylistsWindow& browser = PlaylistsWindow::ShowShared();
    // The leading number is the place in the folder, counting files that are not listed: "b timed"
    // (301) and "c text" use up 2 and 3, so "d old" is 4.
    const QStringList expected = {"1 a list 12", "4 d old 3", "5 e 101 1", "6 f 299 2"};
    QStringList rows;
    for (int r = 0; r < browser.PlaylistTable->rowCount(); ++r)
        rows << QStringLiteral("%1 %2 %3")
                    .arg(browser.PlaylistTable->item(r, 0)->text(), browser.PlaylistTable->item(r, 1)->text(),
                         browser.PlaylistTable->item(r, 2)->text());
    EXPECT_EQ(rows, expected);

    // An empty playlist is saved with first value 202, so it is listed as well and makes the fifth
    // row.
    PlayListWindow saver;
    saver.myFile = folder + "/j new";
    ASSERT_TRUE(saver.SavePlayList());
    EXPECT_EQ(browser.PlaylistTable->rowCount(), 5) << "a save refreshes the browser";

    // Row 0 is "a list", which claims 12 entries but holds none, and still gets a window. The two
    // windows counted are the saver and this one.
    browser.PlaylistTable->selectRow(0);
    browser.PlaylistTable_DoubleClick();
    finishBackgroundWork(*application);
    EXPECT_EQ(PlayListWindows::all().size(), 2);
    EXPECT_EQ(PlayListWindows::all().back()->windowTitle(), QStringLiteral("a list"));
}

TEST_F(PlaylistCartTest, ADocumentFromTheDesktopOpensTitledAndQuittingLeavesItByteForByte)
{
    const QString list = playlistFile("Evening", {sound("x.wav", 1)});
    const QByteArray before = bytesOf(list);
    application->Event_OpenDocument(list);
    finishBackgroundWork(*application);
    ASSERT_EQ(PlayListWindows::all().size(), 1);
    PlayListWindow* window = PlayListWindows::all().front();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Evening"));
    EXPECT_TRUE(window->isVisible());
    // The status timer runs once before the quit, so a change it made to the window would show up
    // as a rewritten file.
    window->StatusTimer_Action();
    EXPECT_TRUE(application->QuitApplication());
    // The bytes are compared after the windows are gone, so a write made while they are destroyed
    // would be caught too.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(bytesOf(list), before);
}

} // namespace
