/*
 * Opens a cart's playlist in its window and starts tracks from it; the window pointer kept here
 * stops LinkPlaylistWindow() from opening the list again.
 */
#include "cart/cartclass.h"

#include "app/app.h"
#include "playlist/playlistwindow.h"
#include "rack/rackservices.h"

void CartClass::PlayPlaylist()
{
    thePlaylistWindow = app().OpenAPlayList(file, this);
    if (wind)
        wind->Show();
    app().PlayNextPlayListTrack(file, this);
}

void CartClass::LinkPlaylistWindow()
{
    if (!isPlayList || thePlaylistWindow || file.isEmpty())
        return;
    thePlaylistWindow = app().OpenAPlayList(file, this, app().preferences().prefsCartShowPlaylist);
    if (wind)
        wind->Show();
}
