/*
 * Starts a version check against the update server, handing it the program number and the download
 * page's address.
 */
#include "app/app.h"

#include "prefs/versioncheck.h"

#include <QUrl>

void App::CheckForTheLatestVersion()
{
    auto* check = new VersionCheck(HttpsUrl(updateServerHost_, QString()), this);
    const QUrl downloadPage = HttpsUrl(websiteHost_, QStringLiteral("/download/velmora.html"));
    check->CheckForLatestVersion(programNumber_, downloadPage.toString());
}
