// App's timed playlist commands.

#include "app/app.h"

#include "platform/ui/filedialogs.h"
#include "timed/timedplaylistswindow.h"
#include "timed/timedstartwindow.h"

#include <QFileInfo>

void App::BindTimedPlayListHandlers()
{
    // Menu handlers receive an int that these commands do not need; the lambda drops it and calls
    // the member function on this App.
    const auto bind = [this](const char* name, bool (App::*handler)()) {
        BindMenuHandler(QString::fromLatin1(name), [this, handler](int) { return (this->*handler)(); });
    };
    bind("FileNewTimedPlayList", &App::FileNewTimedPlayList);
    bind("FileOpenTimedPlayList", &App::FileOpenTimedPlayList);
    bind("FileShowTimedPlayListsWindow", &App::FileShowTimedPlayListsWindow);
    // A document announced by this signal takes the same TimedStartWindow::OpenFile path as the
    // menu command, without the dialog.
    connect(this, &App::timedListDocumentOpened, this, &App::OpenTimedPlayListDocument);
}

bool App::FileNewTimedPlayList()
{
    TimedStartWindow* window = TimedStartWindow::Create();
    window->SetSoundOutputDevices();
    return true;
}

// Returns true on every path, so a cancelled dialog looks the same to the caller as an opened
// list.
bool App::FileOpenTimedPlayList()
{
    const QString file = fileDialogs().OpenFile(QStringLiteral("Timed playlists (*)"));
    // Only a regular file: a FIFO chosen in the dialog would never end its read.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return true;
    TimedStartWindow::OpenFile(file);
    return true;
}

bool App::FileShowTimedPlayListsWindow()
{
    TimedPlaylistsWindow::ShowShared();
    return true;
}

void App::OpenTimedPlayListDocument(const QString& file)
{
    TimedStartWindow::OpenFile(file);
}
