/*
 * Ties menu command names to the code that runs them and decides which objects may answer a
 * command. BindMenuHandlers registers each handler under its name: App's own methods go through a
 * small adapter, the window commands are lambdas. MenuTargets lists the objects that may answer,
 * from the focused control out to App, and Event_EnableMenuItems switches on items that App
 * answers for itself. The web commands build their addresses with HttpsUrl; an invalid result both
 * keeps it from enabling their items and makes OpenWebPage say why nothing opened.
 */
#include "app/app.h"

#include "app/menubar.h"
#include "editors/setfaderatewindow.h"
#include "midi/selectmididevicewindow.h"
#include "platform/os/urlopener.h"
#include "platform/ui/messageboxes.h"
#include "platform/ui/windowstack.h"
#include "prefs/aboutwindow.h"
#include "prefs/locksettingswindow.h"
#include "prefs/prefswindow.h"
#include "racktools/organizerackswindow.h"
#include "racktools/searchwindow.h"
#include "remote/remotecontrolstatuswindow.h"

#include <QAction>
#include <QUrl>
#include <QWidget>

namespace {

// The web-page commands are offered only while a site is set; reached all
// the same, they say why nothing opened.
void OpenWebPage(App& application, const QUrl& page)
{
    if (!page.isValid())
        application.messages().Show(QStringLiteral("No web site is set, so there is no page to open."));
    else if (!application.urls().open(page))
        application.messages().Show(QStringLiteral("No web browser could open ") + page.toString() + QStringLiteral("."));
}

} // namespace

QUrl App::HttpsUrl(const QString& host, const QString& path, const QString& query)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    // StrictMode refuses a malformed host instead of repairing it and leaves the host empty. The
    // check below thus catches a bad host and an unset one alike, and callers need only test
    // isValid().
    url.setHost(host, QUrl::StrictMode);
    if (url.host().isEmpty())
        return {};
    url.setPath(path);
    // An empty but non-null query would still put a bare "?" at the end of the address.
    if (!query.isEmpty())
        url.setQuery(query);
    return url;
}

void App::setUrlOpener(UrlOpener* opener)
{
    // Null brings back the desktop's own opener. Only the pointer is stored, so an opener passed
    // in must live for as long as it is set.
    urls_ = opener ? opener : desktopUrls_.get();
}

void App::BindMenuHandlers()
{
    // A registered handler receives a menu position, which these methods don't take, so the
    // adapter drops it. The inner lambda copies the method pointer, because it runs long after
    // this call has returned.
    const auto bind = [this](const char* name, bool (App::*handler)()) {
        BindMenuHandler(QString::fromLatin1(name), [this, handler](int) { return (this->*handler)(); });
    };
    bind("FileQuit", &App::FileQuit);
    bind("FileCloseWind", &App::FileCloseWind);
    bind("FileGoToVelmoraWebsite", &App::FileGoToVelmoraWebsite);
    bind("FileCheckForLatestVersion", &App::FileCheckForLatestVersion);
    bind("ActionNextRack", &App::ActionNextRack);
    bind("ActionPreviousRack", &App::ActionPreviousRack);
    bind("ManagementDisableCartClicks", &App::ManagementDisableCartClicks);
    bind("HelpOpenHelp", &App::HelpOpenHelp);
    BindTimedPlayListHandlers();
    BindMenuHandler(QStringLiteral("ManagementOrganizeRacks"), [](int) {
        OrganizeRacksWindow::ShowShared();
        return true;
    });
    BindMenuHandler(QStringLiteral("EditSearchForCart"), [](int) {
        SearchWindow::ShowNew();
        return true;
    });
    BindMenuHandler(QStringLiteral("DoRemote"), [](int) {
        RemoteControlStatusWindow::ShowShared();
        return true;
    });
    BindMenuHandler(QStringLiteral("EditLockSettings"), [](int) {
        LockSettingsWindow::ShowGuarded();
        return true;
    });
    BindMenuHandler(QStringLiteral("EditPreferences"), [](int) {
        PrefsWindow::ShowShared();
        return true;
    });
    BindMenuHandler(QStringLiteral("FileAboutVelmora"), [](int) {
        AboutWindow::ShowShared();
        return true;
    });
    BindMenuHandler(QStringLiteral("ActionSetFadeRates"), [](int) {
        SetFadeRateWindow::ShowShared();
        return true;
    });
    BindMenuHandler(QStringLiteral("ManagementSelectMIDIDevice"), [](int) {
        SelectMIDIDeviceWindow::ShowShared();
        return true;
    });
    BindPlaylistMenuHandlers();
    // Here the position matters: DisplayRack turns it into a rack. The -1 stands for no cart, so
    // none is highlighted.
    BindMenuHandler(QStringLiteral("UntitledItem"), [this](int position) {
        DisplayRack(position, -1);
        return false;
    });
}

QList<MenuCommandTarget*> App::MenuTargets() const
{
    // The order is innermost first. App closes the list even when no window is open, so it is
    // never empty.
    QList<MenuCommandTarget*> chain;
    if (QWidget* front = windowStack().front()) {
        auto* window = dynamic_cast<MenuCommandTarget*>(front);
        auto* control = dynamic_cast<MenuCommandTarget*>(front->focusWidget());
        // A window can hold the focus itself; without this test it would be listed twice.
        if (control && control != window)
            chain << control;
        if (window)
            chain << window;
    }
    chain << const_cast<App*>(this);
    return chain;
}

void App::Event_EnableMenuItems()
{
    if (windowStack().anyVisible())
        menuBar().Enable(QStringLiteral("FileCloseWind"));
    menuBar().Enable(QStringLiteral("ManagementOrganizeRacks"));
    // Only the host decides whether the result is valid; the "/" merely completes the call.
    if (HttpsUrl(websiteHost_, QStringLiteral("/")).isValid()) {
        menuBar().Enable(QStringLiteral("FileGoToVelmoraWebsite"));
        menuBar().Enable(QStringLiteral("FileCheckForLatestVersion"));
    }
}

bool App::FileCloseWind()
{
    // The window may refuse to close, for instance after a question to the user; the command
    // doesn't look at the answer.
    if (QWidget* front = windowStack().front())
        front->close();
    return false;
}

bool App::FileGoToVelmoraWebsite()
{
    OpenWebPage(*this, HttpsUrl(websiteHost_, QStringLiteral("/software/velmora.html")));
    return false;
}

bool App::FileCheckForLatestVersion()
{
    OpenWebPage(*this, HttpsUrl(websiteHost_, QStringLiteral("/version.html"),
                                QStringLiteral("prog=velmora&version=") + shortVersion));
    return false;
}

bool App::ActionNextRack()
{
    SelectNextRack();
    return true;
}

bool App::ActionPreviousRack()
{
    SelectPreviousRack();
    return true;
}

bool App::ManagementDisableCartClicks()
{
    cartClicksDisabled_ = !cartClicksDisabled_;
    // The check mark is set from the flag rather than toggled on its own, so the two agree however
    // the command was reached.
    menuBar().Item(QStringLiteral("ManagementDisableCartClicks"))->setChecked(cartClicksDisabled_);
    return false;
}

bool App::HelpOpenHelp()
{
    OpenHelp();
    return true;
}
