/*
 * Opens playlist windows, both from the menu and for a holder such as a rack's cart, and lets that
 * holder find its window again. A held window is identified by its holder and file together, which
 * windowHeldBy looks up for OpenAPlayList and PlayNextPlayListTrack. Carts also point at playlist
 * windows, and ClearAllCartPlaylistWindowEntries removes those pointers.
 */
#include "app/app.h"

#include "cart/cartclass.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/messageboxes.h"
#include "platform/ui/windowstack.h"
#include "playlist/playlistswindow.h"
#include "playlist/playlistwindow.h"
#include "playlist/playlistwindows.h"
#include "rack/rackwindow.h"

#include <QFileInfo>

namespace {

constexpr qint16 oldPlayListFormat = 201;
constexpr qint16 playListFormat = 202;

PlayListWindow* windowHeldBy(const QString& file, const QObject* holder)
{
    for (PlayListWindow* window : PlayListWindows::all()) {
        // Two holders of the same file each get a window of their own. A null holder matches
        // nothing, so a playlist opened without one gets a new window each time.
        if (holder && window->fileHolder == holder && window->myFile == file)
            return window;
    }
    return nullptr;
}

bool OpenPlayListCommand()
{
    const QString chosen = app().fileDialogs().OpenFile(QStringLiteral("Playlist (*)"));
    if (chosen.isEmpty())
        return true;
    // The format is checked before any window is made, so a document of another kind ends in a
    // message instead of an empty or broken playlist.
    const qint16 format = App::DocumentFormatOf(chosen);
    if (format != oldPlayListFormat && format != playListFormat) {
        app().messages().Show(QStringLiteral("\"%1\" is not a playlist file.").arg(QFileInfo(chosen).fileName()));
        return true;
    }
    PlayListWindows::Open(chosen);
    return true;
}

} // namespace

PlayListWindow* App::OpenAPlayList(const QString& file, QObject* holder, bool visible)
{
    // A window found here is returned as it stands; `visible` counts only for a new one.
    if (PlayListWindow* found = windowHeldBy(file, holder))
        return found;
    auto* window = new PlayListWindow;
    window->fileHolder = holder;
    window->init(file);
    // The rack whose cart opened the playlist stays in front of it.
    if (visible)
        windowStack().showBehindFront(window);
    return window;
}

void App::PlayNextPlayListTrack(const QString& file, QObject* holder)
{
    PlayListWindow* window = windowHeldBy(file, holder);
    if (!window)
        return;
    // Done before the step to the next track, while currentTrack still names the track being left.
    window->SetPlayListMovieVolume(window->movieAt(window->currentTrack), PlayListWindow::fullLevel);
    window->PlayNextTrack();
}

void App::ClearAllCartPlaylistWindowEntries(const PlayListWindow* window)
{
    // The bound takes in one slot past numRacks_: with 50 racks it visits 0 to 50, as far as
    // racks_ reaches. A cart left out would keep pointing at a window that may be gone.
    for (int i = 0; i <= numRacks_ && i < racks_.size(); ++i) {
        if (!racks_[i])
            continue;
        for (CartClass* cart : racks_[i]->carts()) {
            if (cart && cart->thePlaylistWindow == window)
                cart->thePlaylistWindow = nullptr;
        }
    }
}

void App::BindPlaylistMenuHandlers()
{
    BindMenuHandler(QStringLiteral("FileNewPlayList"), [](int) {
        PlayListWindows::New();
        return true;
    });
    BindMenuHandler(QStringLiteral("FileOpenPlayList"), [](int) { return OpenPlayListCommand(); });
    BindMenuHandler(QStringLiteral("FilePlayListsWindow"), [](int) {
        PlaylistsWindow::ShowShared();
        return true;
    });
    connect(this, &App::playListDocumentOpened, this, [](const QString& file) { PlayListWindows::Open(file); });
}
