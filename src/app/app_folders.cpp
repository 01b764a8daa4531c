#include "app/app.h"

#include "app/workingfolder.h"

#include <QDir>
#include <QStandardPaths>

namespace {

QString inFolder(const QString& folder, const QString& name) { return folder + QLatin1Char('/') + name; }

} // namespace

void App::SetWorkingFolders()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        return;
    QDir().mkpath(documents);
    ourRacksFolder = inFolder(documents, QStringLiteral("VelmoraRacks"));
    ourBackupRacksFolder = inFolder(ourRacksFolder, QStringLiteral("Backups"));
    ourPlayListsFolder = inFolder(documents, QStringLiteral("VelmoraPlayLists"));
    ourSandboxFilesFolder = inFolder(documents, QStringLiteral("VelmoraFiles"));
}

void App::CheckForRacksFolder()
{
    if (WorkingFolder::ensureExists(ourRacksFolder))
        CopyFromOldRacksFolderLocation();
}

void App::CheckForBackupRacksFolder()
{
    WorkingFolder::ensureExists(ourBackupRacksFolder);
}

void App::CheckForPlaylistsFolder()
{
    if (WorkingFolder::ensureExists(ourPlayListsFolder))
        CopyFromOldPlayListsFolderLocation();
}

void App::CopyFromOldRacksFolderLocation()
{
    WorkingFolder::copyEntries(inFolder(ApplicationFolder(), QStringLiteral("Racks")), ourRacksFolder);
}

void App::CopyFromOldPlayListsFolderLocation()
{
    WorkingFolder::copyEntries(inFolder(ApplicationFolder(), QStringLiteral("Playlists")), ourPlayListsFolder);
}
