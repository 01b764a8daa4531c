/*
 * Shows the timed playlists found in the playlists folder as table rows and opens the
 * double-clicked one in its own window. `BuildPlaylistList` notes the path of every folder item in
 * `playlists` but gives a row only to those whose head reads as a list, so row numbers and item
 * numbers differ. Each row therefore carries its item number in column 0, and the double-click
 * goes through that number back to the path. The chosen file is read in the background, and its
 * window is made when the result arrives.
 */
#include "timed/timedplaylistswindow.h"

#include "app/app.h"
#include "app/menubar.h"
#include "common/bigendianreader.h"
#include "platform/ui/windowstack.h"
#include "timed/percentcolumnstable.h"
#include "timed/timedplaylistfile.h"
#include "timed/timedstartwindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenuBar>
#include <QPointer>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QTableWidgetItem* readOnlyCell(const QString& text)
{
    auto* cell = new QTableWidgetItem(text);
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return cell;
}

} // namespace

TimedPlaylistsWindow::TimedPlaylistsWindow(QWidget* parent)
    : QWidget(parent), PlaylistTable(new PercentColumnsTable(this))
{
    setObjectName(QStringLiteral("TimedPlaylistsWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    setWindowTitle(QStringLiteral("Timed Playlists"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(app().menuBar().createMenuBar(this));
    layout->addWidget(PlaylistTable);
    PlaylistTable->setObjectName(QStringLiteral("PlaylistTable"));
    PlaylistTable->setColumnCount(3);
    // Column 0 gets no share of the width: it holds the item number that the double-click needs,
    // not something to read.
    PlaylistTable->SetColumnShares({0, 80, 20});
    PlaylistTable->setSelectionMode(QAbstractItemView::SingleSelection);
    PlaylistTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    PlaylistTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PlaylistTable->setSortingEnabled(false);
    PlaylistTable->setDragEnabled(false);
    PlaylistTable->verticalHeader()->hide();
    PlaylistTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    PlaylistTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    PlaylistTable->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setMinimumSize(300, 64);
    setMaximumSize(402, 32000);
    resize(300, 300);
    connect(PlaylistTable, &QTableWidget::cellDoubleClicked, this, [this] { PlaylistTable_DoubleClick(); });
    connect(PlaylistTable->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { PlaylistTable_SortColumn(column); });
    app().windowStack().add(this);
    // Comes after the column count is set, because Qt applies header labels only to columns that
    // exist.
    Event_Open();
}

TimedPlaylistsWindow* TimedPlaylistsWindow::ShowShared()
{
    // The window deletes itself on close, which sets the QPointer to null, so the next call makes
    // a new one instead of raising a dead one.
    static QPointer<TimedPlaylistsWindow> shared;
    if (!shared)
        shared = new TimedPlaylistsWindow;
    app().windowStack().showAndRaise(shared);
    return shared;
}

void TimedPlaylistsWindow::Event_Open()
{
    PlaylistTable->setHorizontalHeaderLabels({QString(), QStringLiteral("Name"), QStringLiteral("Entries")});
    BuildPlaylistList();
}

void TimedPlaylistsWindow::BuildPlaylistList()
{
    PlaylistTable->setRowCount(0);
    // The empty cell 0 makes the list count from 1 like the items. It is reset before the early
    // return, so a missing folder leaves neither rows nor old paths.
    playlists = {QString()};
    const QFileInfo folder(app().ourPlayListsFolder());
    if (app().ourPlayListsFolder().isEmpty() || !folder.isDir())
        return;
    const QFileInfoList items = QDir(folder.filePath())
                                    .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                   QDir::Unsorted);
    for (int i = 1; i <= items.size(); ++i) {
        const QFileInfo& item = items[i - 1];
        // Added before any item is skipped, so that index and item number stay equal. With a
        // subfolder as item 1 and a list as item 2, the only row is row 0; it shows "2" and leads
        // to `playlists[2]`.
        playlists << item.absoluteFilePath();
        // Only regular files are opened: a FIFO in the folder would block.
        QFile stream(item.absoluteFilePath());
        if (!item.isFile() || !stream.open(QIODevice::ReadOnly))
            continue;
        BigEndianReader reader(&stream);
        // Only the first four bytes are read, so the count is the stored one, not a count of
        // entries found. A shorter file makes the reader fail and gets no row.
        const qint16 format = reader.readInt16();
        const qint16 count = reader.readInt16();
        if (!reader.failed() && format >= TimedPlaylistFile::formatNumber)
            AddRow(i, item.fileName(), count);
    }
}

void TimedPlaylistsWindow::AddRow(int item, const QString& name, qint16 count)
{
    const int row = PlaylistTable->rowCount();
    PlaylistTable->insertRow(row);
    PlaylistTable->setItem(row, 0, readOnlyCell(QString::number(item)));
    PlaylistTable->setItem(row, 1, readOnlyCell(name));
    PlaylistTable->setItem(row, 2, readOnlyCell(QString::number(count)));
}

void TimedPlaylistsWindow::PlaylistTable_DoubleClick()
{
    const int row = PlaylistTable->currentRow();
    if (row < 0 || !PlaylistTable->item(row, 0))
        return;
    // `toInt` gives 0 for text that is no number, and the check below turns that away together
    // with the filler cell.
    const qsizetype idx = PlaylistTable->item(row, 0)->text().toInt();
    if (idx < 1 || idx >= playlists.size() || playlists[idx].isEmpty())
        return;
    const QString file = playlists[idx];
    // The path is captured by value and `this` not at all: the browser may be closed before the
    // read is done.
    TimedStartWindow::ReadInBackground(file, [file](const TimedPlaylistFile::FileRead& read) {
        auto* window = new TimedStartWindow;
        window->init(file, read);
        window->Show();
    });
}

bool TimedPlaylistsWindow::PlaylistTable_SortColumn(int)
{
    return true;
}
