#pragma once

#include <QStringList>
#include <QWidget>

class PercentColumnsTable;

// Lists the timed playlists of the playlists folder with the number of
// entries each has stored; a double-click opens one in a new window. One
// shared window.
class TimedPlaylistsWindow : public QWidget {
    Q_OBJECT

public:
    explicit TimedPlaylistsWindow(QWidget* parent = nullptr);

    // The open browser brought to the front, or a new one.
    static TimedPlaylistsWindow* ShowShared();

    // Cell i holds item i of the folder, counted from 1; cell 0 is empty.
    QStringList playlists;

    void Event_Open();
    void BuildPlaylistList();
    void PlaylistTable_DoubleClick();
    bool PlaylistTable_SortColumn(int column);

    PercentColumnsTable* PlaylistTable;

private:
    void AddRow(int item, const QString& name, qint16 count);
};
