/*
 * Shows the entries of a timed playlist window and turns user actions into calls on that window.
 * Copy and Paste work on the selected fields kept there: Copy marks them as valid, and Paste adds
 * an entry from them. Finished edits, drops and a few keys are forwarded, while other keys go to
 * the base table.
 */
#include "timed/listboxcopypaste.h"

#include "app/app.h"
#include "app/menubar.h"
#include "common/cartdragdata.h"
#include "platform/ui/dropanswer.h"
#include "timed/cartreferencetitle.h"
#include "timed/timedstartwindow.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>

namespace {

bool carriesSomethingToAdd(const QDropEvent& event)
{
    const QMimeData* data = event.mimeData();
    return data && (data->hasUrls() || data->hasFormat(CartDragData::mimeType));
}

} // namespace

ListboxCopyPaste::ListboxCopyPaste(TimedStartWindow* window) : PercentColumnsTable(window), parentWindow(window)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // These triggers apply to the whole table; the flags SetCell gives each cell are what limit
    // editing to one column.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setSortingEnabled(false);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    BindMenuHandler(QStringLiteral("EditCopy"), [this](int) { return EditCopy(); });
    BindMenuHandler(QStringLiteral("EditPaste"), [this](int) { return EditPaste(); });
}

void ListboxCopyPaste::Event_EnableMenuItems()
{
    // The pointer turns null when the window is destroyed, so it is tested before use.
    if (!parentWindow)
        return;
    if (parentWindow->selectedValid)
        app().menuBar().Enable(QStringLiteral("EditPaste"));
    // Copy holds the row clicked last, so it is offered once a row was clicked.
    if (!parentWindow->selectedTitle.isEmpty())
        app().menuBar().Enable(QStringLiteral("EditCopy"));
}

bool ListboxCopyPaste::EditCopy()
{
    // Nothing is copied here: the window already holds the row's title, file and start time, and
    // this flag lets Paste use them.
    if (parentWindow)
        parentWindow->selectedValid = true;
    return true;
}

bool ListboxCopyPaste::EditPaste()
{
    TimedStartWindow* w = parentWindow;
    if (!w || !w->selectedValid || w->selectedTitle.isEmpty() || w->selectedFile.isEmpty())
        return true;
    // A file entry keeps its title and start time. A reference such as CART050000 has the right
    // form but names no slot, so it adds nothing.
    if (!CartReferenceTitle::isCartReference(w->selectedTitle)) {
        w->AddFile(w->selectedFile, w->selectedTitle, w->selectedStartTime);
        return true;
    }
    // A cart entry is made again from its slot and starts at midnight.
    if (const auto slot = CartReferenceTitle::slotOf(w->selectedTitle))
        w->AddCartFile(slot->rack, slot->cart, 0);
    return true;
}

void ListboxCopyPaste::SetCell(int row, int column, const QString& text)
{
    QTableWidgetItem* cell = item(row, column);
    // A cell is created and given its flags on first use; later calls change only its text.
    if (!cell) {
        cell = new QTableWidgetItem;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (column == startColumn)
            flags |= Qt::ItemIsEditable;
        cell->setFlags(flags);
        // The table owns the item from here on.
        setItem(row, column, cell);
    }
    cell->setText(text);
}

QString ListboxCopyPaste::Cell(int row, int column) const
{
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text() : QString();
}

bool ListboxCopyPaste::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool started = PercentColumnsTable::edit(index, trigger, event);
    // An edit that was turned down must not replace the remembered cell.
    if (started)
        editing_ = index;
    return started;
}

void ListboxCopyPaste::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The index is taken and cleared before the base class runs, so a nested call finds nothing
    // and the window is told once per edit. Being persistent, it follows its row when rows move
    // and turns invalid when the row is removed.
    const QPersistentModelIndex edited = std::exchange(editing_, QPersistentModelIndex());
    PercentColumnsTable::closeEditor(editor, hint);
    // The window hears of it last, when the base class has finished with the editor.
    if (parentWindow && edited.isValid())
        parentWindow->EntryList_CellLostFocus(edited.row(), edited.column());
}

void ListboxCopyPaste::keyPressEvent(QKeyEvent* event)
{
    // The list never writes the system clipboard; Copy is the menu command's.
    if (event->matches(QKeySequence::Copy)) {
        event->accept();
        return;
    }
    // Escape and "r" belong to the window, not to the list's keyboard search.
    const QString key = event->text();
    const bool windowKey = event->key() == Qt::Key_Escape || key == QStringLiteral("r") || key == QStringLiteral("R");
    // During editing these keys go to the base class, so an "r" typed into a cell is not taken as
    // a command.
    if (windowKey && state() != QAbstractItemView::EditingState && parentWindow) {
        parentWindow->Event_KeyDown(event->key() == Qt::Key_Escape ? QStringLiteral("\x1b") : key);
        event->accept();
        return;
    }
    PercentColumnsTable::keyPressEvent(event);
}

void ListboxCopyPaste::dragEnterEvent(QDragEnterEvent* event)
{
    if (carriesSomethingToAdd(*event))
        DropAnswer::acceptAsCopy(*event);
}

void ListboxCopyPaste::dragMoveEvent(QDragMoveEvent* event)
{
    // The answer depends on the data alone, not on the cell under the pointer as in the base
    // class.
    if (carriesSomethingToAdd(*event))
        DropAnswer::acceptAsCopy(*event);
}

void ListboxCopyPaste::dropEvent(QDropEvent* event)
{
    // Data and origin are read from the event first, so the function below holds its own share of
    // the data and does not need the event.
    const std::shared_ptr<const QMimeData> data = DropAnswer::keep(event->mimeData());
    const bool ours = DropAnswer::fromThisProcess(*event);
    DropAnswer::acceptThenRun(*event, this, [this, data, ours] {
        // The window is tested when the function runs, as it may be gone by then.
        if (parentWindow)
            parentWindow->EntryList_DropObject(data.get(), ours);
    });
}
