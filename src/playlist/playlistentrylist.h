#pragma once

#include <QTableWidget>

class PlayListWindow;
class QKeyEvent;

// The playlist window's entry list (`PlayListWindow::EntryList`): six columns with widths in percent,
// the two cut columns edited in place, rows reordered by dragging, files and
// carts dropped on it. Rows are rewritten in place, so that an open cell
// editor, the selection and the scroll position survive a refresh.
class PlaylistEntryList : public QTableWidget {
    Q_OBJECT

public:
    static inline const QString rowMimeType = QStringLiteral("application/x-velmora-playlist-row");
    static inline const QString playlistMimeType = QStringLiteral("application/x-velmora-plst");

    explicit PlaylistEntryList(PlayListWindow* window);

    // The selected row, -1 when none.
    int currentRowIndex() const;
    // Writes a cell's text unless the user is editing that very cell; false
    // when that kept the editor's text.
    bool setCellText(int row, int column, const QString& text);
    // Grows or shrinks to `count` rows, keeping the rows that stay.
    void setRowCountKeepingRows(int count);
    void applyColumnWidths();
    // The key text of a key press: one character of the codes the playlist
    // knows (27 Esc, 13 Return, 3 Enter, 28..31 arrows), else the typed text.
    static QString keyText(const QKeyEvent& event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool accepts(const QDropEvent& event) const;
    void answer(QDragMoveEvent& event) const;
    bool isEditing(int row, int column) const;

    PlayListWindow* window_;
};
