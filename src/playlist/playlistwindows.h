#pragma once

#include <QList>

class CartClass;
class PlayListWindow;
class QString;

// The open playlist windows in the order they were made: the application's
// window list as the playlist services walk it.
class PlayListWindows {
public:
    static void add(PlayListWindow* window);
    static void remove(PlayListWindow* window);
    static QList<PlayListWindow*> all();

    // A new window on the file, shown in front once the file is read: the
    // reading, which takes long for a long list, is done in the background.
    static void Open(const QString& file);
    // A new, empty, untitled window with its device menu filled.
    static PlayListWindow* New();
    static void StopAllMovies();
    // Whether any playlist counts as playing for the serial tally.
    static bool anyPlaying();
};
