#include "timed/timedplaylistswindow.h"

#include "app/app.h"
#include "app/menubar1.h"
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

TimedPlaylistsWindow::TimedPlaylistsWindow(QWidget* parent) : QWidget(parent), ListBox1(new PercentColumnsTable(this))
{
    setObjectName(QStringLiteral("TimedPlaylistsWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    setWindowTitle(QStringLiteral("Timed Playlists"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(app().menuBar().createMenuBar(this));
    layout->addWidget(ListBox1);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setColumnCount(3);
    ListBox1->SetColumnShares({0, 80, 20});
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox1->setSortingEnabled(false);
    ListBox1->setDragEnabled(false);
    ListBox1->verticalHeader()->hide();
    ListBox1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setMinimumSize(300, 64);
    setMaximumSize(402, 32000);
    resize(300, 300);
    connect(ListBox1, &QTableWidget::cellDoubleClicked, this, [this] { ListBox1_DoubleClick(); });
    connect(ListBox1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { ListBox1_SortColumn(column); });
    app().windowStack().add(this);
    Event_Open();
}

TimedPlaylistsWindow* TimedPlaylistsWindow::ShowShared()
{
    static QPointer<TimedPlaylistsWindow> shared;
    if (!shared)
        shared = new TimedPlaylistsWindow;
    app().windowStack().showAndRaise(shared);
    return shared;
}

void TimedPlaylistsWindow::Event_Open()
{
    ListBox1->setHorizontalHeaderLabels({QString(), QStringLiteral("Name"), QStringLiteral("Entries")});
    BuildPlaylistList();
}

void TimedPlaylistsWindow::BuildPlaylistList()
{
    ListBox1->setRowCount(0);
    playlists = {QString()};
    const QFileInfo folder(app().ourPlayListsFolder);
    if (app().ourPlayListsFolder.isEmpty() || !folder.isDir())
        return;
    const QFileInfoList items =
        QDir(folder.filePath()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                              QDir::Unsorted);
    for (int i = 1; i <= items.size(); ++i) {
        const QFileInfo& item = items[i - 1];
        playlists << item.absoluteFilePath();
        // Only regular files are opened: a FIFO in the folder would block.
        QFile stream(item.absoluteFilePath());
        if (!item.isFile() || !stream.open(QIODevice::ReadOnly))
            continue;
        BigEndianReader reader(&stream);
        const qint16 format = reader.readInt16();
        const qint16 count = reader.readInt16();
        if (!reader.failed() && format >= TimedPlaylistFile::formatNumber)
            AddRow(i, item.fileName(), count);
    }
}

void TimedPlaylistsWindow::AddRow(int item, const QString& name, qint16 count)
{
    const int row = ListBox1->rowCount();
    ListBox1->insertRow(row);
    ListBox1->setItem(row, 0, readOnlyCell(QString::number(item)));
    ListBox1->setItem(row, 1, readOnlyCell(name));
    ListBox1->setItem(row, 2, readOnlyCell(QString::number(count)));
}

void TimedPlaylistsWindow::ListBox1_DoubleClick()
{
    const int row = ListBox1->currentRow();
    if (row < 0 || !ListBox1->item(row, 0))
        return;
    const qsizetype idx = ListBox1->item(row, 0)->text().toInt();
    if (idx < 1 || idx >= playlists.size() || playlists[idx].isEmpty())
        return;
    auto* window = new TimedStartWindow;
    window->init(playlists[idx]);
    window->Show();
}

bool TimedPlaylistsWindow::ListBox1_SortColumn(int) { return true; }
