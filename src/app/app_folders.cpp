/*
 * Derives the working folders from the user's documents location and creates them on demand.
 * SetWorkingFolders has to run first, because the checks use the paths it stores. The racks and
 * playlists checks also copy entries from the application folder, but only when ensureExists
 * returns true.
 */
#include "app/app.h"

#include "app/workingfolder.h"

#include <QDir>
#include <QStandardPaths>

namespace {

QString inFolder(const QString& folder, const QString& name)
{
    return folder + QLatin1Char('/') + name;
}

} // namespace

void App::SetWorkingFolders()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Without a documents location the folder paths keep their earlier values.
    if (documents.isEmpty())
        return;
    QDir().mkpath(documents);
    ourRacksFolder_ = inFolder(documents, QStringLiteral("VelmoraRacks"));
    // Built from ourRacksFolder_, so it has to follow that assignment.
    ourBackupRacksFolder_ = inFolder(ourRacksFolder_, QStringLiteral("Backups"));
    ourPlayListsFolder_ = inFolder(documents, QStringLiteral("VelmoraPlayLists"));
    ourSandboxFilesFolder_ = inFolder(documents, QStringLiteral("VelmoraFiles"));
}

void App::CheckForRacksFolder()
{
    if (WorkingFolder::ensureExists(ourRacksFolder_))
        CopyFromOldRacksFolderLocation();
}

void App::CheckForBackupRacksFolder()
{
    // No copy step depends on the result here, so it is ignored.
    WorkingFolder::ensureExists(ourBackupRacksFolder_);
}

void App::CheckForPlaylistsFolder()
{
    if (WorkingFolder::ensureExists(ourPlayListsFolder_))
        CopyFromOldPlayListsFolderLocation();
}

void App::CopyFromOldRacksFolderLocation()
{
    WorkingFolder::copyEntries(inFolder(ApplicationFolder(), QStringLiteral("Racks")), ourRacksFolder_);
}

void App::CopyFromOldPlayListsFolderLocation()
{
    WorkingFolder::copyEntries(inFolder(ApplicationFolder(), QStringLiteral("Playlists")), ourPlayListsFolder_);
}
