/*
 * Exercises the about window through its public widgets and actions, with recorders standing in
 * for the URL opener, the file manager and the message display. A test sets up folders or a host
 * on the App, runs one window action through pressed(), then compares what the recorders hold with
 * what it expects. The window is one shared instance for as long as it is open. Closing it only
 * schedules its deletion, so a test that needs a new one must also flush the deferred deletes.
 */
#include "app/shelltestsupport.h"
#include "platform/os/filemanagerreveal.h"
#include "platform/ui/windowstack.h"
#include "prefs/aboutwindow.h"
#include "support/apptest.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

namespace {

// A closed window that deletes itself does so through a posted DeferredDelete event, and no event
// loop runs between the lines of a test to deliver it. The null receiver means the events of every
// object are sent, so afterwards a QPointer to a closed window reads null.
void releaseClosedWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Records the items handed to the file manager.
class FakeReveal : public FileManagerReveal {
public:
    // The item is noted even when the call is about to report failure, so a test can see that the
    // file manager was tried before any fallback.
    bool reveal(const QString& item) override
    {
        revealed << item;
        return succeeds;
    }
    QStringList revealed;
    // The answer reveal() gives; false plays a desktop where no file manager can select the item.
    bool succeeds = true;
};

} // namespace

class AboutWindowTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The App is given the addresses of fixture members, which live until after TearDown() has
        // returned.
        application->setUrlOpener(&urls);
        application->setFileManager(&reveal);
    }
    void TearDown() override
    {
        // A window left open would outlive this test's App.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<AboutWindow*>(window))
                window->close();
        releaseClosedWindows();
        AppTest::TearDown();
    }
    // Runs one window action and returns the URLs it opened. Only the URL record is cleared here;
    // a caller that looks at the revealed items or the messages clears those itself. The window
    // stays open, so repeated calls act on the same instance.
    QList<QUrl> pressed(void (AboutWindow::*action)())
    {
        urls.opened.clear();
        (AboutWindow::ShowShared()->*action)();
        return urls.opened;
    }
    FakeUrlOpener urls;
    FakeReveal reveal;
};

TEST_F(AboutWindowTest, ShowsTheIconTheVersionAndTheButtons)
{
    QPointer<AboutWindow> window = AboutWindow::ShowShared();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("About Velmora"));
    // The size is taken from the widget that holds the icon, not from the window around it.
    EXPECT_EQ(window->IconCanvas->parentWidget()->size(), QSize(473, 235));
    EXPECT_NE(window->findChild<QMenuBar*>("MenuBar"), nullptr);
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(window->IconCanvas->size(), QSize(64, 64));
    EXPECT_FALSE(window->IconCanvas->pixmap().isNull());
    // The four trailing spaces are part of the expected text.
    EXPECT_EQ(window->findChild<QLabel*>("StaticVersion")->text(), QStringLiteral("Velmora 5.0.0b5    "));
    const struct {
        const char* name;
        const char* caption;
    } buttons[] = {{"OpenHelpButton", "Open Help File"},
                   {"RacksFolderButton", "Racks Folder"},
                   {"PlaylistFolderButton", "Playlist Folder"}};
    for (const auto& b : buttons) {
        const QPushButton* button = window->findChild<QPushButton*>(b.name);
        // The lines below dereference the button, so a missing one has to end the test here.
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), QString::fromLatin1(b.caption)) << b.name;
        EXPECT_FALSE(button->isDefault()) << b.name;
    }
}

// The second half guards against the shared pointer outliving its window: once the first window is
// deleted, the next call has to build another.
TEST_F(AboutWindowTest, OneWindowWhileOpenAndAFreshOneAfterClosing)
{
    QPointer<AboutWindow> first = AboutWindow::ShowShared();
    EXPECT_EQ(AboutWindow::ShowShared(), first.data());
    EXPECT_EQ(app().windowStack().front(), first.data());
    first->close();
    releaseClosedWindows();
    EXPECT_TRUE(first.isNull());
    QPointer<AboutWindow> second = AboutWindow::ShowShared();
    // Only existence is checked. The allocator may give the new window the old address, so
    // comparing the two pointers would prove nothing.
    EXPECT_FALSE(second.isNull());
}

TEST_F(AboutWindowTest, APressOnTheSiteAddressOpensIt)
{
    app().setWebsiteHost(QStringLiteral("example.org"));
    AboutWindow* window = AboutWindow::ShowShared();
    EXPECT_EQ(window->SiteAddressLabel->text(), QStringLiteral("https://example.org/"));
    const QPointF inside(2, 2);
    // Only a press is built and no release follows, so a handler waiting for a complete click
    // would leave the record empty. sendEvent() delivers before it returns, which is why the
    // result can be read at once.
    QMouseEvent press(QEvent::MouseButtonPress, inside, window->SiteAddressLabel->mapToGlobal(inside), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window->SiteAddressLabel, &press);
    EXPECT_EQ(urls.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/"))})
        << "on the press, not the release";
    // The next ShowShared() then builds a window after the host has been cleared, instead of
    // returning this one with its old address.
    window->close();
    releaseClosedWindows();

    app().setWebsiteHost({});
    EXPECT_TRUE(pressed(&AboutWindow::SiteAddressLabel_MouseDown).isEmpty()) << "no host, no address";
}

// The order under test: a missing folder gives a message and nothing else is tried; otherwise the
// file manager is asked to select the item; if it fails, the folder containing the item is opened
// as a URL; if that fails too, a message names the item. For racks the item is "Rack 1" when it
// exists, else the racks folder itself.
TEST_F(AboutWindowTest, TheFolderButtonsSelectTheirItemInTheFileManagerOrSayWhyNot)
{
    const QString base = home() + QStringLiteral("/folders");
    const QString racks = base + QStringLiteral("/VelmoraRacks");
    const QString playlists = base + QStringLiteral("/VelmoraPlaylists");
    const QString rack1 = racks + QStringLiteral("/Rack 1");
    struct Case {
        const char* name;
        void (AboutWindow::*button)();
        // The four conditions a case sets up: whether both folders exist, whether "Rack 1" exists,
        // and whether the file manager and the URL opener succeed. The three lists after them are
        // the expected records.
        bool folders, rack1, fileManager, opener;
        QStringList revealed;
        QList<QUrl> opened;
        QStringList shown;
    };
    // The fallback opens the parent, so for base/VelmoraPlaylists the expected URL is base.
    const QUrl baseUrl = QUrl::fromLocalFile(base);
    const Case cases[] = {
        {"racks, no folder",
         &AboutWindow::RacksFolderButton_Action,
         false,
         false,
         true,
         true,
         {},
         {},
         {"The racks folder could not be shown: " + racks + " does not exist."}},
        {"playlists, no folder",
         &AboutWindow::PlaylistFolderButton_Action,
         false,
         false,
         true,
         true,
         {},
         {},
         {"The playlists folder could not be shown: " + playlists + " does not exist."}},
        {"racks folder without rack 1", &AboutWindow::RacksFolderButton_Action, true, false, true, true, {racks}, {}, {}},
        {"rack 1 present", &AboutWindow::RacksFolderButton_Action, true, true, true, true, {rack1}, {}, {}},
        {"playlists", &AboutWindow::PlaylistFolderButton_Action, true, true, true, true, {playlists}, {}, {}},
        {"no file manager: the folder opens", &AboutWindow::PlaylistFolderButton_Action, true, true, false, true, {playlists}, {baseUrl}, {}},
        {"nothing shows folders",
         &AboutWindow::PlaylistFolderButton_Action,
         true,
         true,
         false,
         false,
         {playlists},
         {baseUrl},
         {"No file manager could show " + playlists + "."}},
    };
    for (const Case& c : cases) {
        // Files from the previous case would change the outcome, for instance a left-over "Rack 1"
        // would be selected in place of the racks folder.
        QDir(base).removeRecursively();
        if (c.folders) {
            ASSERT_TRUE(QDir().mkpath(racks));
            ASSERT_TRUE(QDir().mkpath(playlists));
        }
        if (c.rack1)
            writeFile(rack1, QByteArray("x"));
        // The window stays open from case to case, so the actions have to look at these folders at
        // the time of the press.
        app().setOurRacksFolder(racks);
        app().setOurPlayListsFolder(playlists);
        reveal.revealed.clear();
        reveal.succeeds = c.fileManager;
        urls.succeeds = c.opener;
        messages.shown.clear();
        EXPECT_EQ(pressed(c.button), c.opened) << c.name;
        EXPECT_EQ(reveal.revealed, c.revealed) << c.name;
        EXPECT_EQ(messages.shown, c.shown) << c.name;
    }

    messages.shown.clear();
    // An unset folder has no path to name, so it gets a message of its own rather than "does not
    // exist".
    app().setOurPlayListsFolder({});
    pressed(&AboutWindow::PlaylistFolderButton_Action);
    EXPECT_EQ(messages.shown, QStringList{"The playlists folder could not be shown: it is not set."});
}

TEST_F(AboutWindowTest, OpenHelpFileHandsTheHelpDocumentToTheViewer)
{
    const QList<QUrl> opened = pressed(&AboutWindow::OpenHelpButton_Action);
    // first() needs a non-empty list, so the count has to hold before the URL is looked at.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().isLocalFile());
    EXPECT_TRUE(opened.first().path().endsWith(QStringLiteral(".pdf")));
    EXPECT_TRUE(messages.shown.isEmpty());
}
