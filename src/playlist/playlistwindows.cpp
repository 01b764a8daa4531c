/*
 * Keeps the list of open playlist windows and answers questions about them for the rest of the
 * application. Adding a window also installs two readers of playlist state, which look the window
 * up in this list. Commands and queries over the whole list work on the copy that all() makes.
 */
#include "playlist/playlistwindows.h"

#include "app/app.h"
#include "cart/cartclass.h"
#include "cart/cartpainter.h"
#include "common/workercall.h"
#include "platform/ui/windowstack.h"
#include "playlist/playlistwindow.h"
#include "rack/playbackplaylists.h"
#include "remote/tallypoll.h"

#include <QPointer>

namespace {

QList<QPointer<PlayListWindow>>& windows()
{
    // Built on first use and kept for the whole run; each QPointer turns null by itself once its
    // window is destroyed.
    static QList<QPointer<PlayListWindow>> list;
    return list;
}

bool windowPlays(const PlayListWindow* window)
{
    for (const QPointer<PlayListWindow>& w : windows()) {
        if (w == window)
            return w->playing;
    }
    return false;
}

PlaylistFaceState faceOf(const CartClass& cart)
{
    // A cart whose window is not in the list gets the default state.
    PlaylistFaceState state;
    for (const QPointer<PlayListWindow>& w : windows()) {
        if (w && w == cart.thePlaylistWindow) {
            state.playing = w->playing;
            state.paused = w->paused;
            state.nextTitle = w->GetNextTitle();
        }
    }
    return state;
}

} // namespace

void PlayListWindows::add(PlayListWindow* window)
{
    windows().append(window);
    // The rack and the cart faces read the playlist windows through these.
    PlaybackPlaylists::install(&windowPlays);
    CartPainter::installPlaylistStateReader(&faceOf);
}

void PlayListWindows::remove(PlayListWindow* window)
{
    windows().removeAll(window);
    // Sweeps out entries whose windows were destroyed without being removed.
    windows().removeAll(nullptr);
}

QList<PlayListWindow*> PlayListWindows::all()
{
    // A copy, so a caller's loop is not disturbed when a window is added or removed meanwhile.
    QList<PlayListWindow*> open;
    for (const QPointer<PlayListWindow>& w : windows()) {
        if (w)
            open.append(w);
    }
    return open;
}

void PlayListWindows::Open(const QString& file)
{
    // Fetched before the work begins, so that the reading lambda holds its own copies and does not
    // call app() itself.
    const QString sandboxFolder = app().ourSandboxFilesFolder();
    WorkerCall::run<PlaylistFileRead>(
        &app(), [file, sandboxFolder] { return PlaylistFile::readFile(file, sandboxFolder); },
        [file](const PlaylistFileRead& read) {
            auto* window = new PlayListWindow;
            window->init(file, read);
            app().windowStack().showAndRaise(window);
        });
}

PlayListWindow* PlayListWindows::New()
{
    auto* window = new PlayListWindow;
    window->SetSoundOutputDevices();
    app().windowStack().showAndRaise(window);
    return window;
}

void PlayListWindows::StopAllMovies()
{
    for (PlayListWindow* window : all())
        window->StopAllMovies();
}

bool PlayListWindows::anyPlaying()
{
    for (PlayListWindow* window : all()) {
        if (TallyPoll::CountsAsPlaying(window->playing, window->paused))
            return true;
    }
    return false;
}
