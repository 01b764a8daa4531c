/*
 * Lists the playlist files of one folder and opens the one that is double-clicked. The constructor
 * sets up the table and fills it through Event_Open and BuildPlaylistList, which reads just two
 * numbers from the start of a file. A hidden first column links each row to its path in
 * `playlists`, since skipped items make row numbers and list positions differ. A static QPointer
 * to the window lets a later ShowShared raise it instead of making a second one.
 */
#include "playlist/playlistswindow.h"

#include "app/app.h"
#include "app/menubar.h"
#include "common/bigendianreader.h"
#include "platform/ui/windowstack.h"
#include "playlist/playlistwindows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QPointer>
#include <QTableWidget>

namespace {

// Both bounds are themselves accepted; a file whose first number lies outside them is not listed.
constexpr qint16 lowestPlaylistFormat = 101;
constexpr qint16 highestPlaylistFormat = 299;
// Of a width of 300 pixels the columns get 0, 240 and 60.
constexpr int columnPercent[] = {0, 80, 20};

QPointer<PlaylistsWindow>& sharedBrowser()
{
    // Becomes null by itself when the window is destroyed, so that ShowShared then makes a new
    // one.
    static QPointer<PlaylistsWindow> browser;
    return browser;
}

QTableWidgetItem* cell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

PlaylistsWindow& PlaylistsWindow::ShowShared()
{
    if (!sharedBrowser())
        sharedBrowser() = new PlaylistsWindow;
    app().windowStack().showAndRaise(sharedBrowser());
    return *sharedBrowser();
}

PlaylistsWindow* PlaylistsWindow::existing()
{
    return sharedBrowser();
}

PlaylistsWindow::PlaylistsWindow(QWidget* parent) : QMainWindow(parent), PlaylistTable(new QTableWidget(this))
{
    setObjectName(QStringLiteral("PlaylistsWindow"));
    // Closing destroys the window instead of hiding it, so the next one shown reads the folder
    // afresh.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowTitle(QStringLiteral("Playlists"));
    setMenuBar(app().menuBar().createMenuBar(this));
    PlaylistTable->setObjectName(QStringLiteral("PlaylistTable"));
    PlaylistTable->setColumnCount(3);
    PlaylistTable->verticalHeader()->hide();
    PlaylistTable->setShowGrid(false);
    PlaylistTable->setSortingEnabled(false);
    PlaylistTable->setSelectionMode(QAbstractItemView::SingleSelection);
    PlaylistTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    PlaylistTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PlaylistTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    PlaylistTable->horizontalHeader()->setSectionsClickable(false);
    setCentralWidget(PlaylistTable);
    setMinimumSize(64, 64);
    // The menu bar's height is added on top, so that it takes nothing from the 300 pixels meant
    // for the table.
    resize(300, 300 + (menuWidget() ? menuWidget()->sizeHint().height() : 0));
    for (int c = 0; c < 3; ++c)
        PlaylistTable->setColumnWidth(c, 300 * columnPercent[c] / 100);
    PlaylistTable->setColumnHidden(0, true);
    connect(PlaylistTable, &QTableWidget::cellDoubleClicked, this, &PlaylistsWindow::PlaylistTable_DoubleClick);
    app().windowStack().add(this);
    Event_Open();
}

void PlaylistsWindow::Event_Open()
{
    PlaylistTable->setHorizontalHeaderLabels({QString(), QStringLiteral("Name"), QStringLiteral("Entries")});
    BuildPlaylistList();
}

void PlaylistsWindow::BuildPlaylistList()
{
    // Cleared before the checks, so that a missing or empty folder shows an empty table.
    PlaylistTable->setRowCount(0);
    const QString folder = app().ourPlayListsFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    const QFileInfoList items = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden,
                                                           QDir::Name);
    if (items.isEmpty())
        return;
    // Fills element 0, so that positions match the numbering from 1 in the loop.
    playlists = QStringList(QString());
    for (int i = 1; i <= items.size(); ++i) {
        const QFileInfo& item = items[i - 1];
        // The path is stored before the item is checked, so skipped items use up a number too. If
        // item 1 is a folder and item 2 a playlist, the playlist's row 0 carries the number 2 and
        // finds its path in `playlists[2]`.
        playlists.append(item.absoluteFilePath());
        // Only regular files: a FIFO would block the browser on its read.
        if (!item.isFile())
            continue;
        QFile stream(item.absoluteFilePath());
        if (!stream.open(QIODevice::ReadOnly))
            continue;
        BigEndianReader reader(&stream);
        // The high byte comes first: the bytes 0x00 0x65 read as 101, the lowest format accepted.
        const qint16 format = reader.readInt16();
        if (reader.failed() || format < lowestPlaylistFormat || format > highestPlaylistFormat)
            continue;
        const qint16 count = reader.readInt16();
        const int row = PlaylistTable->rowCount();
        PlaylistTable->insertRow(row);
        PlaylistTable->setItem(row, 0, cell(QString::number(i)));
        PlaylistTable->setItem(row, 1, cell(item.fileName()));
        PlaylistTable->setItem(row, 2, cell(QString::number(count)));
    }
}

void PlaylistsWindow::PlaylistTable_DoubleClick()
{
    const QList<QTableWidgetSelectionRange> ranges = PlaylistTable->selectedRanges();
    if (ranges.isEmpty())
        return;
    const QTableWidgetItem* key = PlaylistTable->item(ranges.first().topRow(), 0);
    // A missing cell or a text that is no number gives 0, which the range check refuses along with
    // the unused element 0.
    const int i = key ? key->text().toInt() : 0;
    if (i < 1 || i >= playlists.size())
        return;
    PlayListWindows::Open(playlists[i]);
}
