#include "app/app.h"

#include "prefs/versioncheck.h"

#include <QUrl>

void App::CheckForTheLatestVersion()
{
    auto* check = new VersionCheck(HttpsUrl(updateServerHost, QString()), this);
    const QUrl downloadPage = HttpsUrl(websiteHost, QStringLiteral("/download/velmora.html"));
    check->CheckForLatestVersion(programNumber, downloadPage.toString());
}
