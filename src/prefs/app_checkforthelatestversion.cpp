/*
 * Starts a version query at the update server and hands it the download page's address.
 */
#include "app/app.h"

#include "prefs/versioncheck.h"

#include <QUrl>

void App::CheckForTheLatestVersion()
{
    auto* check = new VersionCheck(HttpsUrl(updateServerHost, QString()), this);
    check->CheckForLatestVersion(programNumber, HttpsUrl(websiteHost, QStringLiteral("/download/velmora.html")).toString());
}
