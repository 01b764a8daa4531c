#include "app/app.h"

void App::SetWorkingFolders() {}
void App::CheckForRacksFolder() {}
void App::CheckForBackupRacksFolder() {}
void App::CheckForPlaylistsFolder() {}
void App::CopyFromOldRacksFolderLocation() {}
void App::CopyFromOldPlayListsFolderLocation() {}
