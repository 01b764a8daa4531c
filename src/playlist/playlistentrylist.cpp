/*
 * Shows the playlist as a table and turns clicks, keys, typing in the cut cells and drops into
 * calls on the playlist window, which decides what they mean. Hovering and dropping share one
 * test, accepts(), so a drop is judged by the same rule as the hover before it. A row drop is
 * handed over directly as a target row, while other drops go through DropAnswer with their data
 * kept. Refreshes write into existing cells and leave a cell being edited alone.
 */
#include "playlist/playlistentrylist.h"

#include "common/cartdragdata.h"
#include "platform/ui/dropanswer.h"
#include "playlist/playlistwindow.h"

#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QStyledItemDelegate>

namespace {

// One percentage per column, in column order. applyColumnWidths indexes this by column, so it
// needs as many numbers as the table has columns.
constexpr int columnPercent[] = {3, 34, 16, 16, 16, 16};
// These two indexes must match the order of the header labels; they decide which cells are made
// editable.
constexpr int cutInColumn = 4;
constexpr int cutOutColumn = 5;

// Reports every change of a cut cell's text while it is typed.
class CutCellDelegate : public QStyledItemDelegate {
public:
    CutCellDelegate(PlayListWindow* window, QObject* parent) : QStyledItemDelegate(parent), window_(window) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            const int row = index.row(), column = index.column();
            PlayListWindow* window = window_;
            // The editor is also the connection's context, so the reports end with it. Row and
            // column are copied because the index is only lent for this call; they stay those of
            // the moment the editor opened. textEdited fires for the user's typing, not for text
            // set by the program.
            QObject::connect(line, &QLineEdit::textEdited, line, [window, row, column](const QString& text) {
                window->EntryList_CellTextChange(row, column, text);
            });
        }
        return editor;
    }

private:
    PlayListWindow* window_;
};

} // namespace

PlaylistEntryList::PlaylistEntryList(PlayListWindow* window) : QTableWidget(window), window_(window)
{
    setColumnCount(6);
    setHorizontalHeaderLabels({QStringLiteral(" "), QStringLiteral("Title"), QStringLiteral("Start"),
                               QStringLiteral("Duration"), QStringLiteral("Cut In Time"), QStringLiteral("Cut Out Time")});
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(false);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A click on an already selected item or the platform's edit key opens an editor; a
    // double-click is not among the triggers.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDropIndicatorShown(false);
    setItemDelegate(new CutCellDelegate(window, this));
}

int PlaylistEntryList::currentRowIndex() const
{
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    // Selection is limited to a single row, so the top of the first range is that row.
    return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

bool PlaylistEntryList::isEditing(int row, int column) const
{
    return state() == QAbstractItemView::EditingState && currentIndex().row() == row && currentIndex().column() == column;
}

bool PlaylistEntryList::setCellText(int row, int column, const QString& text)
{
    // A row outside the table is ignored and still gives true: false is kept for the one case
    // where an open editor blocked the write.
    if (row < 0 || row >= rowCount())
        return true;
    if (isEditing(row, column))
        return false;
    QTableWidgetItem* cell = item(row, column);
    // Cells are made on their first write, and only those in the two cut columns get the editable
    // flag.
    if (!cell) {
        cell = new QTableWidgetItem;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
        if (column == cutInColumn || column == cutOutColumn)
            flags |= Qt::ItemIsEditable;
        cell->setFlags(flags);
        setItem(row, column, cell);
    }
    if (cell->text() != text)
        cell->setText(text);
    return true;
}

void PlaylistEntryList::setRowCountKeepingRows(int count)
{
    if (rowCount() != count)
        setRowCount(count);
}

void PlaylistEntryList::applyColumnWidths()
{
    // The viewport's width leaves out a visible vertical scroll bar. The division rounds down: 34
    // percent of 610 pixels gives 207.
    const int width = viewport()->width();
    for (int c = 0; c < columnCount(); ++c)
        setColumnWidth(c, width * columnPercent[c] / 100);
}

void PlaylistEntryList::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    applyColumnWidths();
}

QString PlaylistEntryList::keyText(const QKeyEvent& event)
{
    // Arrow keys carry no text of their own in Qt, so without these cases they would arrive as an
    // empty string. Return and the keypad's Enter get different codes, which lets the window tell
    // them apart.
    switch (event.key()) {
    case Qt::Key_Escape:
        return QString(QChar(27));
    case Qt::Key_Return:
        return QString(QChar(13));
    case Qt::Key_Enter:
        return QString(QChar(3));
    case Qt::Key_Left:
        return QString(QChar(28));
    case Qt::Key_Right:
        return QString(QChar(29));
    case Qt::Key_Up:
        return QString(QChar(30));
    case Qt::Key_Down:
        return QString(QChar(31));
    default:
        return event.text();
    }
}

void PlaylistEntryList::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex at = indexAt(event->position().toPoint());
    // The window hears of the click before the base class handles it, so the selection it sees is
    // still the one from before the click. A press on empty space goes to the base class alone.
    if (at.isValid())
        window_->EntryList_CellClick(at.row(), at.column());
    QTableWidget::mousePressEvent(event);
}

void PlaylistEntryList::keyPressEvent(QKeyEvent* event)
{
    // Keys are not offered to the window while a cell is being edited, so typing cannot set off
    // its key commands. A key the window declines by returning false gets the table's usual
    // handling.
    if (state() != QAbstractItemView::EditingState && window_->EntryList_KeyDown(keyText(*event))) {
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

// Replaces the base class's drag, which would clear or remove the dragged cells itself after a
// move.
void PlaylistEntryList::startDrag(Qt::DropActions)
{
    // Rows never leave the list: the drag only carries the reorder.
    auto* data = new QMimeData;
    // The data is empty because the format's name alone marks a row drag; the drop passes on only
    // the target row.
    data->setData(rowMimeType, QByteArray());
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
}

bool PlaylistEntryList::accepts(const QDropEvent& event) const
{
    const QMimeData* data = event.mimeData();
    if (!data)
        return false;
    // Qt gives a source only for drags begun in this application.
    const bool ours = event.source() != nullptr;
    // Tested first, so that a row dragged from another playlist's list is refused whatever else
    // its data holds. Of the rest, URLs are welcome from anywhere, carts and playlists only from
    // this application.
    if (data->hasFormat(rowMimeType))
        return event.source() == this;
    return data->hasUrls() || (ours && (data->hasFormat(CartDragData::mimeType) || data->hasFormat(playlistMimeType)));
}

// Rows are reordered, as their drag offers; files and carts are copied.
void PlaylistEntryList::answer(QDragMoveEvent& event) const
{
    if (!accepts(event))
        event.ignore();
    else if (event.mimeData()->hasFormat(rowMimeType))
        event.acceptProposedAction();
    else
        DropAnswer::acceptAsCopy(event);
}

void PlaylistEntryList::dragEnterEvent(QDragEnterEvent* event)
{
    answer(*event);
}

void PlaylistEntryList::dragMoveEvent(QDragMoveEvent* event)
{
    answer(*event);
}

void PlaylistEntryList::dropEvent(QDropEvent* event)
{
    if (!accepts(*event)) {
        event->ignore();
        return;
    }
    if (event->mimeData()->hasFormat(rowMimeType)) {
        event->acceptProposedAction();
        const int row = rowAt(event->position().toPoint().y());
        // rowAt gives -1 below the last row, which becomes the position after the end: in a list
        // of 5 rows, such a drop goes to 5.
        window_->EntryList_DragReorderRows(row < 0 ? rowCount() : row);
        return;
    }
    // The event and its data are only lent for the drop, so what the callback needs is taken from
    // them first: the data through a shared pointer, the origin as a plain bool.
    const std::shared_ptr<const QMimeData> data = DropAnswer::keep(event->mimeData());
    const bool ours = DropAnswer::fromThisProcess(*event);
    PlayListWindow* window = window_;
    DropAnswer::acceptThenRun(*event, window, [window, data, ours] { window->EntryList_DropObject(*data, ours); });
}
