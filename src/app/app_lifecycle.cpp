#include "app/app.h"

#include <QCoreApplication>

void App::Event_Open()
{
    SetWorkingFolders();
    CheckForPlaylistsFolder();
    ReadPrefs();
    CheckForRacksFolder();
    CheckForBackupRacksFolder();
    numRacks = 50;
    for (int i = 0; i < numRacks; ++i)
        rackNames[i] = QStringLiteral("Untitled ") + QString::number(i + 1);
}

bool App::FileQuit()
{
    QCoreApplication::quit();
    return true;
}

void App::Event_Close()
{
    WritePrefs();
    DeleteAllTemporaryFiles();
}
