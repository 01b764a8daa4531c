#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QTableWidget;

// Deletes a closed list's table a slice of rows per pass of the event loop:
// the cells of a 32,767-entry list, deleted at once, held the loop for tens
// of milliseconds as the window closed. The table leaves its window at once,
// hidden; what is left of it when the program quits goes then. The release
// deletes itself once the table is gone.
class TableRelease : public QObject {
    Q_OBJECT

public:
    static constexpr int rowsPerSlice = 1000;

    // Takes `table` out of its window and starts deleting it.
    static TableRelease* start(QTableWidget& table);
    // One slice now, the timer's action; false once the table is gone.
    bool step();

private:
    explicit TableRelease(QTableWidget& table);
    void finish();

    QPointer<QTableWidget> table_;
    QTimer timer_;
};
