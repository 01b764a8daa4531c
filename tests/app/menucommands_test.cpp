/*
 * Runs the application's own menu commands and checks what they answer, enable and change.
 * Commands are started either by triggering the menu item, which passes through the whole
 * dispatch, or by RunMenuHandler(), which calls the handler by name. A fake URL opener records the
 * pages, so no browser starts. The enabled state is refreshed with EnableMenuItems() before it is
 * checked.
 */
#include "app/menubar.h"
#include "app/shelltestsupport.h"
#include "support/apptest.h"

#include <QAction>
#include <memory>

namespace {

class MenuCommandsTest : public AppTest {
protected:
    // The base class comes first because the opener is set on the application. The opener is a
    // member of the fixture, so its address stays valid throughout the test.
    void SetUp() override
    {
        AppTest::SetUp();
        application->setUrlOpener(&urls);
    }
    QAction* item(const char* name) { return application->menuBar().Item(QString::fromLatin1(name)); }
    FakeUrlOpener urls;
};

TEST_F(MenuCommandsTest, HandlersAnswerTheMenuDispatch)
{
    struct Case {
        const char* item;
        // The value the handler hands back to the dispatch. It does not say whether the command
        // worked: quitting answers false as well.
        bool result;
    };
    // "FileQuit" stands last because all cases share one application and the others should not run
    // after a quit.
    const Case cases[] = {
        {"FileCloseWind", false},
        {"FileGoToVelmoraWebsite", false},
        {"FileCheckForLatestVersion", false},
        {"ActionNextRack", true},
        {"ActionPreviousRack", true},
        {"ManagementDisableCartClicks", false},
        {"HelpOpenHelp", true},
        {"FileQuit", false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(application->ServesMenuItem(c.item)) << c.item;
        // The index matters for rack items, which share one name; these commands are called with
        // -1.
        EXPECT_EQ(application->RunMenuHandler(c.item, -1), c.result) << c.item;
    }
}

TEST_F(MenuCommandsTest, CommandsWithTheirWindowsAreOffered)
{
    for (const char* name : {"DoRemote", "FileAboutVelmora", "ActionSetFadeRates", "EditLockSettings",
                             "ManagementOrganizeRacks", "EditSearchForCart", "EditPreferences", "FileNewTimedPlayList",
                             "FileOpenTimedPlayList", "FileShowTimedPlayListsWindow", "FileNewPlayList",
                             "FileOpenPlayList", "FilePlayListsWindow", "ManagementSelectMIDIDevice"}) {
        EXPECT_TRUE(application->ServesMenuItem(name)) << name;
        // No window is opened in this test, so the items must be available from the application
        // alone.
        application->menuBar().EnableMenuItems();
        EXPECT_TRUE(item(name)->isEnabled()) << name;
    }
}

TEST_F(MenuCommandsTest, DisableCartClicksTogglesTheFlagAndItsCheckMark)
{
    // Triggered twice, so that both directions are seen: the flag and the check mark must change
    // together each time.
    item("ManagementDisableCartClicks")->trigger();
    EXPECT_TRUE(application->cartClicksDisabled());
    EXPECT_TRUE(item("ManagementDisableCartClicks")->isChecked());
    item("ManagementDisableCartClicks")->trigger();
    EXPECT_FALSE(application->cartClicksDisabled());
    EXPECT_FALSE(item("ManagementDisableCartClicks")->isChecked());
}

TEST_F(MenuCommandsTest, WebPagesAreOfferedAndOpenOnTheConfiguredHostOnly)
{
    struct Case {
        const char* name;
        const char* host;
        // The addresses expected, in the order the two items are triggered. An empty list also
        // means that both items must be disabled.
        QStringList opened;
    };
    // The setting has to be a bare host name. One with a path and a query counts as no host at
    // all, so nothing is opened.
    const Case cases[] = {
        {"no host", "", {}},
        {"not a host", "example.org/evil?x=1", {}},
        {"host set",
         "example.org",
         {"https://example.org/software/velmora.html",
          "https://example.org/version.html?prog=velmora&version=5.0.0b5"}},
    };
    for (const Case& c : cases) {
        // The opener and the application are shared by the cases, so the record is cleared, and
        // the items are refreshed after the host changes.
        urls.opened.clear();
        application->setWebsiteHost(QString::fromLatin1(c.host));
        application->menuBar().EnableMenuItems();
        for (const char* name : {"FileGoToVelmoraWebsite", "FileCheckForLatestVersion"}) {
            EXPECT_EQ(item(name)->isEnabled(), !c.opened.isEmpty()) << c.name << ": " << name;
            // The item is triggered even when it is disabled, to show that nothing is opened then
            // either.
            item(name)->trigger();
        }
        QStringList opened;
        for (const QUrl& url : urls.opened)
            opened << url.toString();
        EXPECT_EQ(opened, c.opened) << c.name;
    }
}

TEST_F(MenuCommandsTest, AWebPageThatDoesNotOpenSaysWhy)
{
    struct Case {
        const char* name;
        const char* host;
        // What the fake opener reports back, standing for a browser that did or did not start.
        bool browserOpens;
        QStringList shown;
    };
    const Case cases[] = {
        {"no host", "", true, {"No web site is set, so there is no page to open."}},
        {"no browser", "example.org", false, {"No web browser could open https://example.org/software/velmora.html."}},
        {"opened", "example.org", true, {}},
    };
    for (const Case& c : cases) {
        messages.shown.clear();
        application->setWebsiteHost(QString::fromLatin1(c.host));
        urls.succeeds = c.browserOpens;
        // The handler is called directly because the menu item is disabled while no host is set,
        // and the message for that case could not be reached through it.
        application->RunMenuHandler("FileGoToVelmoraWebsite", -1);
        EXPECT_EQ(messages.shown, c.shown) << c.name;
    }
}

TEST_F(MenuCommandsTest, CloseWindowClosesTheFrontWindow)
{
    auto back = std::make_unique<TestWindow>();
    auto front = std::make_unique<TestWindow>();
    // The last window raised is in front, so the order of this list decides which one the command
    // closes.
    for (TestWindow* window : {back.get(), front.get()}) {
        application->windowStack().add(window);
        application->windowStack().showAndRaise(window);
    }
    item("FileCloseWind")->trigger();
    EXPECT_FALSE(front->isVisible());
    EXPECT_TRUE(back->isVisible());
    // The closed window gives up its place and the next visible one becomes the front window.
    EXPECT_EQ(application->windowStack().front(), back.get());
}

} // namespace
