#pragma once

#include <QMainWindow>
#include <QStringList>

class QTableWidget;

// "Playlists": the playlist files of the playlists folder with their entry
// counts; a double-click opens one in a new playlist window. At most one.
class PlaylistsWindow : public QMainWindow {
    Q_OBJECT

public:
    // The browser, made (and filled) when there is none; shown in front.
    static PlaylistsWindow& ShowShared();
    // The open browser, none when there is none.
    static PlaylistsWindow* existing();

    explicit PlaylistsWindow(QWidget* parent = nullptr);

    // Element i (from 1) is the folder's item i; element 0 is not used.
    QStringList playlists;
    QTableWidget* PlaylistTable;

    void Event_Open();
    void BuildPlaylistList();
    void PlaylistTable_DoubleClick();
};
